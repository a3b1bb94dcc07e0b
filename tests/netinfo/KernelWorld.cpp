#include "tests/netinfo/KernelWorld.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/if_tun.h>
#include <net/if.h>
#include <netlink/cache.h>
#include <netlink/netlink.h>
#include <netlink/route/route.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "tests/support/Command.h"

std::string MustRun(const std::vector<std::string>& argv) {
  const CommandResult r = RunCommand(argv, {.errorsInOutput = false});
  std::string line;
  for (const auto& a : argv) line += a + " ";
  EXPECT_EQ(r.exitCode, 0) << line;
  return r.output;
}

std::string KernelWorld::Enter() {
  if (geteuid() != 0) return "needs root to make a private network namespace";
  if (unshare(CLONE_NEWNET) != 0) return std::string("unshare(CLONE_NEWNET) failed: ") + std::strerror(errno);
  MustRun({"ip", "link", "set", "lo", "up"});
  MustRun({"ip", "link", "add", "veth0", "type", "veth", "peer", "name", "veth1"});
  MustRun({"ip", "link", "set", "veth1", "up"});
  MustRun({"ip", "link", "set", "veth0", "up"});
  MustRun({"ip", "addr", "add", "10.12.34.5/16", "dev", "veth0"});
  MustRun({"ip", "route", "add", "default", "via", "10.12.0.1", "dev", "veth0"});

  // The AOL adapter: a tun device held open so that it has a carrier.
  tunFd_ = open("/dev/net/tun", O_RDWR | O_CLOEXEC);
  if (tunFd_ < 0) return "no /dev/net/tun";
  ifreq ifr{};
  ifr.ifr_flags = IFF_TUN | IFF_NO_PI;
  std::strcpy(ifr.ifr_name, "aol0");
  if (ioctl(tunFd_, TUNSETIFF, &ifr) != 0) return "TUNSETIFF failed";
  MustRun({"ip", "link", "set", "aol0", "alias", "AOL Adapter"});
  MustRun({"ip", "addr", "add", "172.20.1.2/32", "dev", "aol0"});
  MustRun({"ip", "link", "set", "aol0", "up"});
  return {};
}

void KernelWorld::AddSecondCard() {
  MustRun({"ip", "link", "add", "veth2", "type", "veth", "peer", "name", "veth3"});
  MustRun({"ip", "link", "set", "veth3", "up"});
  MustRun({"ip", "link", "set", "veth2", "up"});
  MustRun({"ip", "addr", "add", "192.168.5.9/24", "dev", "veth2"});
}

KernelWorld::~KernelWorld() {
  if (tunFd_ >= 0) close(tunFd_);
}

bool Connection5190::Open() {
  listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(5190);
  at.sin_addr.s_addr = kCardAddress;
  if (listener < 0 || client < 0 || bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
      listen(listener, 1) != 0 || connect(client, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
    return false;
  }
  socklen_t length = sizeof mine;
  return getsockname(client, reinterpret_cast<sockaddr*>(&mine), &length) == 0;
}

Connection5190::~Connection5190() {
  if (client >= 0) close(client);
  if (listener >= 0) close(listener);
}

namespace {
std::string Text(nl_addr* a) {
  char buffer[64];
  return a ? nl_addr2str(a, buffer, sizeof buffer) : "none";
}
}  // namespace

std::vector<std::string> MainRoutes() {
  std::vector<std::string> out;
  nl_sock* sock = nl_socket_alloc();
  nl_cache* cache = nullptr;
  if (!sock || nl_connect(sock, NETLINK_ROUTE) != 0 || rtnl_route_alloc_cache(sock, AF_INET, 0, &cache) != 0) {
    ADD_FAILURE() << "route dump failed";
    if (sock) nl_socket_free(sock);
    return out;
  }
  for (nl_object* o = nl_cache_get_first(cache); o; o = nl_cache_get_next(o)) {
    auto* r = reinterpret_cast<rtnl_route*>(o);
    if (rtnl_route_get_table(r) != RT_TABLE_MAIN) continue;
    nl_addr* dst = rtnl_route_get_dst(r);
    std::string line = dst && nl_addr_get_prefixlen(dst) == 0 ? "0.0.0.0/0" : Text(dst);
    if (line.find('/') == std::string::npos) line += "/32";
    rtnl_nexthop* nh = rtnl_route_nexthop_n(r, 0);
    if (nh && rtnl_route_nh_get_gateway(nh)) line += " via " + Text(rtnl_route_nh_get_gateway(nh));
    char name[IF_NAMESIZE] = "?";
    if (nh) if_indextoname(static_cast<unsigned>(rtnl_route_nh_get_ifindex(nh)), name);
    line += std::string(" dev ") + name;
    out.push_back(line);
  }
  nl_cache_free(cache);
  nl_socket_free(sock);
  std::sort(out.begin(), out.end());
  return out;
}
