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
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "agent/ProcNet.h"
#include "agent/RouteNetlink.h"
#include "platform/UniqueFd.h"

namespace {

// One rtnetlink socket per request: it lives in the network namespace of the
// moment it was opened, so none is kept between requests.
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

uint32_t Ipv4Of(nl_addr* address) {
  uint32_t networkOrder = 0;
  if (address && nl_addr_get_family(address) == AF_INET && nl_addr_get_len(address) == 4) {
    std::memcpy(&networkOrder, nl_addr_get_binary_addr(address), 4);
  }
  return networkOrder;
}

// A cache of the kernel's objects of one kind, or none when the dump fails.
template <typename AllocCache>
CachePtr DumpCache(const RouteSocket& socket, AllocCache allocCache) {
  nl_cache* cache = nullptr;
  if (!socket.get() || allocCache(socket.get(), &cache) != 0) return nullptr;
  return CachePtr(cache);
}

// Link speed from the driver, in bits per second; 0 when it reports none.
uint32_t LinkSpeed(int ioctlSocket, const std::string& name) {
  if (ioctlSocket < 0 || name.size() >= IFNAMSIZ) return 0;
  ethtool_cmd settings{};
  settings.cmd = ETHTOOL_GSET;
  ifreq request{};
  std::memcpy(request.ifr_name, name.c_str(), name.size());
  request.ifr_data = reinterpret_cast<char*>(&settings);
  if (ioctl(ioctlSocket, SIOCETHTOOL, &request) != 0) return 0;
  const uint32_t megabits = ethtool_cmd_speed(&settings);
  if (megabits == 0 || megabits == static_cast<uint32_t>(SPEED_UNKNOWN)) return 0;
  const uint64_t bits = uint64_t{megabits} * 1000000u;
  return bits > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(bits);
}

struct LinkDump {
  std::vector<LinkRow>* rows;
  int ioctlSocket;
};

void CopyStats(const nlattr* stats, LinkRow& row) {
  rtnl_link_stats64 counters{};
  std::memcpy(&counters, nla_data(stats), std::min(sizeof counters, static_cast<std::size_t>(nla_len(stats))));
  row.rxBytes = counters.rx_bytes;
  row.rxPackets = counters.rx_packets;
  row.rxMulticast = counters.multicast;
  row.rxDropped = counters.rx_dropped;
  row.rxErrors = counters.rx_errors;
  row.rxNoHandler = counters.rx_nohandler;
  row.txBytes = counters.tx_bytes;
  row.txPackets = counters.tx_packets;
  row.txDropped = counters.tx_dropped;
  row.txErrors = counters.tx_errors;
}

// One RTM_NEWLINK message of the dump. libnl-route's own link parser reads
// every attribute of every address family and costs more than the dump
// itself; the table needs only these few.
int ParseLink(nl_msg* message, void* arg) {
  auto* dump = static_cast<LinkDump*>(arg);
  nlmsghdr* header = nlmsg_hdr(message);
  if (header->nlmsg_type != RTM_NEWLINK) return NL_OK;
  nlattr* attributes[IFLA_MAX + 1];
  if (nlmsg_parse(header, sizeof(ifinfomsg), attributes, IFLA_MAX, nullptr) < 0) return NL_SKIP;
  const auto* info = static_cast<const ifinfomsg*>(nlmsg_data(header));
  LinkRow row;
  row.index = info->ifi_index;
  row.arpType = info->ifi_type;
  row.flags = info->ifi_flags;
  if (attributes[IFLA_IFNAME]) row.name = nla_get_string(attributes[IFLA_IFNAME]);
  if (attributes[IFLA_IFALIAS]) row.alias = nla_get_string(attributes[IFLA_IFALIAS]);
  if (const nlattr* hardware = attributes[IFLA_ADDRESS]) {
    row.hardwareAddress.assign(static_cast<const char*>(nla_data(hardware)),
                               static_cast<std::size_t>(nla_len(hardware)));
  }
  if (attributes[IFLA_MTU]) row.mtu = nla_get_u32(attributes[IFLA_MTU]);
  if (attributes[IFLA_OPERSTATE]) row.operState = nla_get_u8(attributes[IFLA_OPERSTATE]);
  if (attributes[IFLA_STATS64]) CopyStats(attributes[IFLA_STATS64], row);
  row.speedBitsPerSecond = LinkSpeed(dump->ioctlSocket, row.name);
  dump->rows->push_back(std::move(row));
  return NL_OK;
}

AddressRow AddressRowOf(rtnl_addr* address) {
  AddressRow row;
  row.address = Ipv4Of(rtnl_addr_get_local(address));
  row.interfaceIndex = rtnl_addr_get_ifindex(address);
  row.prefixLength = static_cast<uint32_t>(rtnl_addr_get_prefixlen(address));
  if (nl_addr* broadcast = rtnl_addr_get_broadcast(address)) {
    row.hasBroadcast = true;
    row.broadcast = Ipv4Of(broadcast);
  }
  return row;
}

class LinuxKernel : public Kernel {
 public:
  bool ReadLinks(std::vector<LinkRow>& out) override {
    RouteSocket socket;
    if (!socket.get()) return false;
    ifinfomsg request{};
    request.ifi_family = AF_UNSPEC;
    if (nl_send_simple(socket.get(), RTM_GETLINK, NLM_F_DUMP, &request, sizeof request) < 0) return false;
    UniqueFd ioctlSocket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    out.clear();
    LinkDump dump{&out, ioctlSocket.Get()};
    if (nl_socket_modify_cb(socket.get(), NL_CB_VALID, NL_CB_CUSTOM, ParseLink, &dump) != 0) return false;
    return nl_recvmsgs_default(socket.get()) == 0;
  }

  bool ReadAddresses(std::vector<AddressRow>& out) override {
    const RouteSocket socket;
    const CachePtr cache = DumpCache(socket, rtnl_addr_alloc_cache);
    if (!cache) return false;
    out.clear();
    for (nl_object* object = nl_cache_get_first(cache.get()); object; object = nl_cache_get_next(object)) {
      auto* address = reinterpret_cast<rtnl_addr*>(object);
      if (rtnl_addr_get_family(address) == AF_INET) out.push_back(AddressRowOf(address));
    }
    return true;
  }

  bool ReadRoutes(std::vector<RouteRow>& out) override {
    if (!ReadKernelRoutes(out, false)) return false;
    std::erase_if(out, [](const RouteRow& route) { return route.type != RTN_UNICAST; });
    return true;
  }

  bool ReadTcp(std::vector<TcpRow>& out) override { return ReadProcTcp(out); }

  bool ReadCounters(const std::string& group, SnmpCounters& out) override {
    return ReadProcSnmpGroup(group, out);
  }

  bool AddRoute(const RouteRow& row) override { return AddKernelRoute(row, true).error == 0; }

  bool DeleteRoute(const RouteRow& row) override { return DeleteKernelRoute(row).error == 0; }
};

}  // namespace

std::unique_ptr<Kernel> MakeLinuxKernel() { return std::make_unique<LinuxKernel>(); }
