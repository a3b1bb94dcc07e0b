#include "agent/LinuxKernel.h"

#include <linux/ethtool.h>
#include <linux/if.h>
#include <linux/if_link.h>
#include <linux/rtnetlink.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netlink/attr.h>
#include <netlink/cache.h>
#include <netlink/msg.h>
#include <netlink/netlink.h>
#include <netlink/route/addr.h>
#include <netlink/route/route.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "agent/ProcNet.h"
#include "platform/UniqueFd.h"

namespace {

// One rtnetlink socket per request: it lives in the network namespace of the
// moment it was opened, so none is kept between requests.
class RouteSocket {
 public:
  RouteSocket() : sock_(nl_socket_alloc()) {
    if (sock_ && nl_connect(sock_, NETLINK_ROUTE) != 0) {
      nl_socket_free(sock_);
      sock_ = nullptr;
    }
  }
  ~RouteSocket() {
    if (sock_) nl_socket_free(sock_);
  }
  RouteSocket(const RouteSocket&) = delete;
  RouteSocket& operator=(const RouteSocket&) = delete;
  nl_sock* get() const { return sock_; }

 private:
  nl_sock* sock_;
};

struct CacheDeleter {
  void operator()(nl_cache* c) const { nl_cache_free(c); }
};
using CachePtr = std::unique_ptr<nl_cache, CacheDeleter>;

struct AddrDeleter {
  void operator()(nl_addr* a) const { nl_addr_put(a); }
};
using AddrPtr = std::unique_ptr<nl_addr, AddrDeleter>;

struct RouteDeleter {
  void operator()(rtnl_route* r) const { rtnl_route_put(r); }
};
using RoutePtr = std::unique_ptr<rtnl_route, RouteDeleter>;

uint32_t Ipv4Of(nl_addr* a) {
  uint32_t v = 0;
  if (a && nl_addr_get_family(a) == AF_INET && nl_addr_get_len(a) == 4) {
    std::memcpy(&v, nl_addr_get_binary_addr(a), 4);
  }
  return v;
}

AddrPtr MakeIpv4(uint32_t networkOrder, uint32_t prefixLength) {
  AddrPtr a(nl_addr_build(AF_INET, &networkOrder, 4));
  if (a) nl_addr_set_prefixlen(a.get(), static_cast<int>(prefixLength));
  return a;
}

// Link speed from the driver, in bits per second; 0 when it reports none.
uint32_t LinkSpeed(int ioctlSocket, const std::string& name) {
  if (ioctlSocket < 0 || name.size() >= IFNAMSIZ) return 0;
  ethtool_cmd cmd{};
  cmd.cmd = ETHTOOL_GSET;
  ifreq ifr{};
  std::memcpy(ifr.ifr_name, name.c_str(), name.size());
  ifr.ifr_data = reinterpret_cast<char*>(&cmd);
  if (ioctl(ioctlSocket, SIOCETHTOOL, &ifr) != 0) return 0;
  const uint32_t mbps = ethtool_cmd_speed(&cmd);
  if (mbps == 0 || mbps == static_cast<uint32_t>(SPEED_UNKNOWN)) return 0;
  const uint64_t bps = uint64_t{mbps} * 1000000u;
  return bps > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(bps);
}

struct LinkDump {
  std::vector<LinkRow>* rows;
  int ioctlSocket;
};

// One RTM_NEWLINK message of the dump. libnl-route's own link parser reads
// every attribute of every address family and costs more than the dump
// itself; the table needs only these few.
int ParseLink(nl_msg* msg, void* arg) {
  auto* dump = static_cast<LinkDump*>(arg);
  nlmsghdr* header = nlmsg_hdr(msg);
  if (header->nlmsg_type != RTM_NEWLINK) return NL_OK;
  nlattr* tb[IFLA_MAX + 1];
  if (nlmsg_parse(header, sizeof(ifinfomsg), tb, IFLA_MAX, nullptr) < 0) return NL_SKIP;
  const auto* info = static_cast<const ifinfomsg*>(nlmsg_data(header));
  LinkRow r;
  r.index = info->ifi_index;
  r.arpType = info->ifi_type;
  r.flags = info->ifi_flags;
  if (tb[IFLA_IFNAME]) r.name = nla_get_string(tb[IFLA_IFNAME]);
  if (tb[IFLA_IFALIAS]) r.alias = nla_get_string(tb[IFLA_IFALIAS]);
  if (tb[IFLA_ADDRESS]) {
    r.hardwareAddress.assign(static_cast<const char*>(nla_data(tb[IFLA_ADDRESS])),
                             static_cast<std::size_t>(nla_len(tb[IFLA_ADDRESS])));
  }
  if (tb[IFLA_MTU]) r.mtu = nla_get_u32(tb[IFLA_MTU]);
  if (tb[IFLA_OPERSTATE]) r.operState = nla_get_u8(tb[IFLA_OPERSTATE]);
  if (tb[IFLA_TXQLEN]) r.txQueueLength = nla_get_u32(tb[IFLA_TXQLEN]);
  if (tb[IFLA_STATS64]) {
    rtnl_link_stats64 st{};
    std::memcpy(&st, nla_data(tb[IFLA_STATS64]),
                std::min(sizeof st, static_cast<std::size_t>(nla_len(tb[IFLA_STATS64]))));
    r.rxBytes = st.rx_bytes;
    r.rxPackets = st.rx_packets;
    r.rxMulticast = st.multicast;
    r.rxDropped = st.rx_dropped;
    r.rxErrors = st.rx_errors;
    r.rxNoHandler = st.rx_nohandler;
    r.txBytes = st.tx_bytes;
    r.txPackets = st.tx_packets;
    r.txDropped = st.tx_dropped;
    r.txErrors = st.tx_errors;
  }
  r.speedBitsPerSecond = LinkSpeed(dump->ioctlSocket, r.name);
  dump->rows->push_back(std::move(r));
  return NL_OK;
}

class LinuxKernelSource : public KernelSource {
 public:
  bool ReadLinks(std::vector<LinkRow>& out) override {
    RouteSocket sock;
    if (!sock.get()) return false;
    ifinfomsg request{};
    request.ifi_family = AF_UNSPEC;
    if (nl_send_simple(sock.get(), RTM_GETLINK, NLM_F_DUMP, &request, sizeof request) < 0) return false;
    UniqueFd ioctlSocket(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    out.clear();
    LinkDump dump{&out, ioctlSocket.Get()};
    if (nl_socket_modify_cb(sock.get(), NL_CB_VALID, NL_CB_CUSTOM, ParseLink, &dump) != 0) return false;
    return nl_recvmsgs_default(sock.get()) == 0;
  }

  bool ReadAddresses(std::vector<AddressRow>& out) override {
    RouteSocket sock;
    nl_cache* raw = nullptr;
    if (!sock.get() || rtnl_addr_alloc_cache(sock.get(), &raw) != 0) return false;
    CachePtr cache(raw);
    out.clear();
    for (nl_object* o = nl_cache_get_first(cache.get()); o; o = nl_cache_get_next(o)) {
      auto* a = reinterpret_cast<rtnl_addr*>(o);
      if (rtnl_addr_get_family(a) != AF_INET) continue;
      AddressRow r;
      r.address = Ipv4Of(rtnl_addr_get_local(a));
      r.interfaceIndex = rtnl_addr_get_ifindex(a);
      r.prefixLength = static_cast<uint32_t>(rtnl_addr_get_prefixlen(a));
      if (nl_addr* b = rtnl_addr_get_broadcast(a)) {
        r.hasBroadcast = true;
        r.broadcast = Ipv4Of(b);
      }
      out.push_back(r);
    }
    return true;
  }

  bool ReadRoutes(std::vector<RouteRow>& out) override {
    RouteSocket sock;
    nl_cache* raw = nullptr;
    if (!sock.get() || rtnl_route_alloc_cache(sock.get(), AF_INET, 0, &raw) != 0) return false;
    CachePtr cache(raw);
    out.clear();
    for (nl_object* o = nl_cache_get_first(cache.get()); o; o = nl_cache_get_next(o)) {
      auto* route = reinterpret_cast<rtnl_route*>(o);
      if (rtnl_route_get_table(route) != RT_TABLE_MAIN || rtnl_route_get_type(route) != RTN_UNICAST) continue;
      RouteRow r;
      nl_addr* dst = rtnl_route_get_dst(route);
      r.destination = Ipv4Of(dst);
      r.prefixLength = dst ? static_cast<uint32_t>(nl_addr_get_prefixlen(dst)) : 0;
      r.priority = rtnl_route_get_priority(route);
      r.protocol = rtnl_route_get_protocol(route);
      r.scope = rtnl_route_get_scope(route);
      r.tos = rtnl_route_get_tos(route);
      r.preferredSource = Ipv4Of(rtnl_route_get_pref_src(route));
      if (rtnl_route_get_nnexthops(route) > 0) {
        rtnl_nexthop* nh = rtnl_route_nexthop_n(route, 0);
        r.gateway = Ipv4Of(rtnl_route_nh_get_gateway(nh));
        r.interfaceIndex = rtnl_route_nh_get_ifindex(nh);
      }
      out.push_back(r);
    }
    return true;
  }

  bool ReadTcp(std::vector<TcpRow>& out) override { return ReadProcTcp(out); }

  bool ReadCounters(const std::string& group, SnmpCounters& out) override {
    return ReadProcSnmpGroup(group, out);
  }

  bool AddRoute(const RouteRequest& req) override {
    RouteSocket sock;
    RoutePtr route(rtnl_route_alloc());
    AddrPtr dst = MakeIpv4(req.destination, req.prefixLength);
    if (!sock.get() || !route || !dst) return false;
    rtnl_route_set_family(route.get(), AF_INET);
    rtnl_route_set_table(route.get(), RT_TABLE_MAIN);
    rtnl_route_set_type(route.get(), RTN_UNICAST);
    rtnl_route_set_tos(route.get(), 0);
    rtnl_route_set_protocol(route.get(), RTPROT_STATIC);
    rtnl_route_set_priority(route.get(), req.priority);
    rtnl_route_set_scope(route.get(), req.gateway ? RT_SCOPE_UNIVERSE : RT_SCOPE_LINK);
    if (rtnl_route_set_dst(route.get(), dst.get()) != 0) return false;
    if (req.preferredSource) {
      AddrPtr src = MakeIpv4(req.preferredSource, 32);
      if (!src || rtnl_route_set_pref_src(route.get(), src.get()) != 0) return false;
    }
    rtnl_nexthop* nh = rtnl_route_nh_alloc();
    if (!nh) return false;
    if (req.interfaceIndex > 0) rtnl_route_nh_set_ifindex(nh, req.interfaceIndex);
    if (req.gateway) {
      AddrPtr gw = MakeIpv4(req.gateway, 32);
      if (!gw) {
        rtnl_route_nh_free(nh);
        return false;
      }
      rtnl_route_nh_set_gateway(nh, gw.get());
    }
    rtnl_route_add_nexthop(route.get(), nh);  // the route owns it from here
    return rtnl_route_add(sock.get(), route.get(), NLM_F_REPLACE) == 0;
  }

  bool DeleteRoute(const RouteRow& row) override {
    RouteSocket sock;
    RoutePtr route(rtnl_route_alloc());
    AddrPtr dst = MakeIpv4(row.destination, row.prefixLength);
    if (!sock.get() || !route || !dst) return false;
    rtnl_route_set_family(route.get(), AF_INET);
    rtnl_route_set_table(route.get(), RT_TABLE_MAIN);
    rtnl_route_set_type(route.get(), RTN_UNICAST);
    rtnl_route_set_tos(route.get(), row.tos);
    rtnl_route_set_protocol(route.get(), row.protocol);
    rtnl_route_set_priority(route.get(), row.priority);
    rtnl_route_set_scope(route.get(), row.scope);
    if (rtnl_route_set_dst(route.get(), dst.get()) != 0) return false;
    rtnl_nexthop* nh = rtnl_route_nh_alloc();
    if (!nh) return false;
    if (row.interfaceIndex > 0) rtnl_route_nh_set_ifindex(nh, row.interfaceIndex);
    if (row.gateway) {
      AddrPtr gw = MakeIpv4(row.gateway, 32);
      if (gw) rtnl_route_nh_set_gateway(nh, gw.get());
    }
    rtnl_route_add_nexthop(route.get(), nh);
    return rtnl_route_delete(sock.get(), route.get(), 0) == 0;
  }
};

}  // namespace

std::unique_ptr<KernelSource> MakeLinuxKernelSource() { return std::make_unique<LinuxKernelSource>(); }
