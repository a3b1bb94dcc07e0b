#include "agent/RouteNetlink.h"

#include <linux/fib_rules.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <netinet/in.h>
#include <netlink/addr.h>
#include <netlink/attr.h>
#include <netlink/cache.h>
#include <netlink/msg.h>
#include <netlink/netlink.h>
#include <netlink/route/route.h>
#include <netlink/route/rule.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace {

class RouteSocket {
 public:
  RouteSocket() : socket_(nl_socket_alloc()) {
    if (socket_ && nl_connect(socket_, NETLINK_ROUTE) != 0) {
      nl_socket_free(socket_);
      socket_ = nullptr;
    }
  }
  ~RouteSocket() {
    if (socket_) nl_socket_free(socket_);
  }
  RouteSocket(const RouteSocket&) = delete;
  RouteSocket& operator=(const RouteSocket&) = delete;
  nl_sock* get() const { return socket_; }

 private:
  nl_sock* socket_;
};

struct CacheDeleter {
  void operator()(nl_cache* cache) const { nl_cache_free(cache); }
};
using CachePtr = std::unique_ptr<nl_cache, CacheDeleter>;

struct AddrDeleter {
  void operator()(nl_addr* address) const { nl_addr_put(address); }
};
using AddrPtr = std::unique_ptr<nl_addr, AddrDeleter>;

struct RouteDeleter {
  void operator()(rtnl_route* route) const { rtnl_route_put(route); }
};
using RoutePtr = std::unique_ptr<rtnl_route, RouteDeleter>;

struct MessageDeleter {
  void operator()(nl_msg* message) const { nlmsg_free(message); }
};
using MessagePtr = std::unique_ptr<nl_msg, MessageDeleter>;

uint32_t Ipv4Of(nl_addr* address) {
  uint32_t networkOrder = 0;
  if (address && nl_addr_get_family(address) == AF_INET && nl_addr_get_len(address) == 4) {
    std::memcpy(&networkOrder, nl_addr_get_binary_addr(address), 4);
  }
  return networkOrder;
}

AddrPtr MakeIpv4(uint32_t networkOrder, uint32_t prefixLength) {
  AddrPtr address(nl_addr_build(AF_INET, &networkOrder, 4));
  if (address) nl_addr_set_prefixlen(address.get(), static_cast<int>(prefixLength));
  return address;
}

CachePtr RouteCache(const RouteSocket& socket, int family) {
  nl_cache* cache = nullptr;
  if (!socket.get() || rtnl_route_alloc_cache(socket.get(), family, 0, &cache) != 0) return nullptr;
  return CachePtr(cache);
}

RouteRow RouteRowOf(rtnl_route* route) {
  RouteRow row;
  nl_addr* destination = rtnl_route_get_dst(route);
  row.destination = Ipv4Of(destination);
  row.prefixLength = destination ? static_cast<uint32_t>(nl_addr_get_prefixlen(destination)) : 0;
  row.priority = rtnl_route_get_priority(route);
  row.protocol = rtnl_route_get_protocol(route);
  row.scope = rtnl_route_get_scope(route);
  row.tos = rtnl_route_get_tos(route);
  row.type = rtnl_route_get_type(route);
  row.table = rtnl_route_get_table(route);
  row.preferredSource = Ipv4Of(rtnl_route_get_pref_src(route));
  const int paths = rtnl_route_get_nnexthops(route);
  for (int i = 0; i < paths; ++i) {
    rtnl_nexthop* nextHop = rtnl_route_nexthop_n(route, i);
    RouteNextHop path;
    path.gateway = Ipv4Of(rtnl_route_nh_get_gateway(nextHop));
    path.interfaceIndex = rtnl_route_nh_get_ifindex(nextHop);
    path.weight = rtnl_route_nh_get_weight(nextHop);
    path.flags = static_cast<uint8_t>(rtnl_route_nh_get_flags(nextHop));
    row.nextHops.push_back(path);
  }
  if (!row.nextHops.empty()) {
    row.gateway = row.nextHops.front().gateway;
    row.interfaceIndex = row.nextHops.front().interfaceIndex;
  }
  return row;
}

// What the kernel takes back of a path's flags: onlink alone; the others
// (dead, link down) are its own state.
constexpr uint8_t kWritablePathFlags = RTNH_F_ONLINK;

bool AddPath(rtnl_route* route, uint32_t gatewayAddress, int32_t interfaceIndex, uint8_t weight, uint8_t flags) {
  rtnl_nexthop* nextHop = rtnl_route_nh_alloc();
  if (!nextHop) return false;
  if (interfaceIndex > 0) rtnl_route_nh_set_ifindex(nextHop, interfaceIndex);
  if (gatewayAddress) {
    AddrPtr gateway = MakeIpv4(gatewayAddress, 32);
    if (!gateway) {
      rtnl_route_nh_free(nextHop);
      return false;
    }
    rtnl_route_nh_set_gateway(nextHop, gateway.get());
  }
  rtnl_route_nh_set_weight(nextHop, weight);
  if (flags & kWritablePathFlags) rtnl_route_nh_set_flags(nextHop, flags & kWritablePathFlags);
  rtnl_route_add_nexthop(route, nextHop);  // the route owns it from here
  return true;
}

// The route as libnl builds its requests; none when it cannot.
RoutePtr BuildRoute(const RouteRow& fields) {
  RoutePtr route(rtnl_route_alloc());
  AddrPtr destination = MakeIpv4(fields.destination, fields.prefixLength);
  if (!route || !destination) return nullptr;
  rtnl_route_set_family(route.get(), AF_INET);
  rtnl_route_set_table(route.get(), fields.table);
  rtnl_route_set_type(route.get(), fields.type);
  rtnl_route_set_tos(route.get(), fields.tos);
  rtnl_route_set_protocol(route.get(), fields.protocol);
  rtnl_route_set_priority(route.get(), fields.priority);
  rtnl_route_set_scope(route.get(), fields.scope);
  if (rtnl_route_set_dst(route.get(), destination.get()) != 0) return nullptr;
  if (fields.preferredSource) {
    AddrPtr source = MakeIpv4(fields.preferredSource, 32);
    if (!source || rtnl_route_set_pref_src(route.get(), source.get()) != 0) return nullptr;
  }
  if (fields.nextHops.size() > 1) {
    for (const RouteNextHop& path : fields.nextHops) {
      if (!AddPath(route.get(), path.gateway, path.interfaceIndex, path.weight, path.flags)) return nullptr;
    }
  } else if (fields.gateway || fields.interfaceIndex > 0) {
    const uint8_t flags = fields.nextHops.empty() ? 0 : fields.nextHops.front().flags;
    if (!AddPath(route.get(), fields.gateway, fields.interfaceIndex, 0, flags)) return nullptr;
  }
  return route;
}

// The words of an error's acknowledgement (NLMSGERR_ATTR_MSG), when the
// kernel gave any: they follow the error and, unless capped, the request.
std::string AcknowledgementMessage(const nlmsghdr* header) {
  if ((header->nlmsg_flags & NLM_F_ACK_TLVS) == 0) return {};
  const auto* error = static_cast<const nlmsgerr*>(nlmsg_data(header));
  std::size_t skip = sizeof(nlmsgerr);
  if ((header->nlmsg_flags & NLM_F_CAPPED) == 0) skip += error->msg.nlmsg_len - NLMSG_HDRLEN;
  const std::size_t payload = header->nlmsg_len - NLMSG_HDRLEN;
  if (error->msg.nlmsg_len < NLMSG_HDRLEN || skip > payload) return {};
  const auto* first = reinterpret_cast<const nlattr*>(reinterpret_cast<const char*>(error) + skip);
  int left = static_cast<int>(payload - skip);
  for (const nlattr* attribute = first; nla_ok(attribute, left); attribute = nla_next(attribute, &left)) {
    if (nla_type(attribute) != NLMSGERR_ATTR_MSG || nla_len(attribute) <= 0) continue;
    const auto* text = static_cast<const char*>(nla_data(attribute));
    return std::string(text, strnlen(text, static_cast<std::size_t>(nla_len(attribute))));
  }
  return {};
}

// Sends one request and waits for the kernel's acknowledgement: its errno,
// and its words when it gave some.
KernelAnswer Exchange(nl_sock* socket, nl_msg* message) {
  // Asked for, not required: an older kernel just gives the errno.
  const int on = 1;
  setsockopt(nl_socket_get_fd(socket), SOL_NETLINK, NETLINK_EXT_ACK, &on, sizeof on);
  setsockopt(nl_socket_get_fd(socket), SOL_NETLINK, NETLINK_CAP_ACK, &on, sizeof on);
  nlmsg_hdr(message)->nlmsg_flags |= NLM_F_ACK;
  if (nl_send_auto(socket, message) < 0) return {EIO, {}};
  const uint32_t sequence = nlmsg_hdr(message)->nlmsg_seq;
  for (;;) {
    sockaddr_nl peer{};
    unsigned char* buffer = nullptr;
    const int length = nl_recv(socket, &peer, &buffer, nullptr);
    if (length <= 0) return {EIO, {}};
    std::optional<KernelAnswer> answer;
    auto* header = reinterpret_cast<nlmsghdr*>(buffer);
    for (int left = length; nlmsg_ok(header, left); header = nlmsg_next(header, &left)) {
      if (header->nlmsg_seq != sequence || header->nlmsg_type != NLMSG_ERROR) continue;
      const auto* error = static_cast<const nlmsgerr*>(nlmsg_data(header));
      answer = KernelAnswer{-error->error, error->error != 0 ? AcknowledgementMessage(header) : std::string()};
      break;
    }
    std::free(buffer);
    if (answer) return *answer;
  }
}

using BuildRequest = int (*)(rtnl_route*, int, nl_msg**);

KernelAnswer Change(const RouteRow& row, BuildRequest build, int flags) {
  RouteSocket socket;
  RoutePtr route = BuildRoute(row);
  if (!socket.get()) return {EIO, {}};
  if (!route) return {EINVAL, {}};
  nl_msg* built = nullptr;
  if (build(route.get(), flags, &built) != 0 || !built) return {EINVAL, {}};
  MessagePtr message(built);
  return Exchange(socket.get(), message.get());
}

}  // namespace

bool ReadKernelRoutes(std::vector<RouteRow>& out, bool allTables) {
  const RouteSocket socket;
  const CachePtr cache = RouteCache(socket, AF_INET);
  if (!cache) return false;
  out.clear();
  for (nl_object* object = nl_cache_get_first(cache.get()); object; object = nl_cache_get_next(object)) {
    auto* route = reinterpret_cast<rtnl_route*>(object);
    if (allTables || rtnl_route_get_table(route) == RT_TABLE_MAIN) out.push_back(RouteRowOf(route));
  }
  return true;
}

bool ReadRoutingBeyondIpv4(RoutingBeyondIpv4& out) {
  out = {};
  const RouteSocket socket;
  const CachePtr routes = RouteCache(socket, AF_INET6);
  if (!routes) return false;
  for (nl_object* object = nl_cache_get_first(routes.get()); object; object = nl_cache_get_next(object)) {
    auto* route = reinterpret_cast<rtnl_route*>(object);
    nl_addr* destination = rtnl_route_get_dst(route);
    const bool everywhere = !destination || nl_addr_get_prefixlen(destination) == 0;
    if (everywhere && rtnl_route_get_type(route) == RTN_UNICAST) out.ipv6DefaultRoute = true;
  }
  nl_cache* rules = nullptr;
  if (!socket.get() || rtnl_rule_alloc_cache(socket.get(), AF_INET, &rules) != 0) return false;
  const CachePtr ruleCache(rules);
  // The lowest priority of a rule that looks up the main table: a rule
  // before it that looks up another table (not local's) takes traffic first.
  uint32_t mainAt = UINT32_MAX;
  for (nl_object* object = nl_cache_get_first(rules); object; object = nl_cache_get_next(object)) {
    auto* rule = reinterpret_cast<rtnl_rule*>(object);
    if (rtnl_rule_get_table(rule) == RT_TABLE_MAIN && rtnl_rule_get_prio(rule) < mainAt) {
      mainAt = rtnl_rule_get_prio(rule);
    }
  }
  for (nl_object* object = nl_cache_get_first(rules); object; object = nl_cache_get_next(object)) {
    auto* rule = reinterpret_cast<rtnl_rule*>(object);
    const uint32_t table = rtnl_rule_get_table(rule);
    if (rtnl_rule_get_action(rule) == FR_ACT_TO_TBL && rtnl_rule_get_prio(rule) < mainAt &&
        table != RT_TABLE_LOCAL && table != RT_TABLE_MAIN) {
      out.ruleAheadOfMainTable = true;
    }
  }
  return true;
}

KernelAnswer AddKernelRoute(const RouteRow& route, bool replace) {
  return Change(route, rtnl_route_build_add_request, replace ? NLM_F_REPLACE : 0);
}

KernelAnswer DeleteKernelRoute(const RouteRow& route) { return Change(route, rtnl_route_build_del_request, 0); }
