#include "bench/support/InterfaceWorld.h"

#include <fcntl.h>
#include <linux/if_tun.h>
#include <net/if.h>
#include <netlink/netlink.h>
#include <netlink/route/link.h>
#include <netlink/route/link/veth.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <string>

namespace {

// Veth pairs (dummy devices are not built into every kernel), and a tun
// device when the count is odd.
bool AddInterfaces(int count) {
  nl_sock* sock = nl_socket_alloc();
  if (!sock || nl_connect(sock, NETLINK_ROUTE) != 0) return false;
  bool ok = true;
  for (int i = 0; i + 1 < count && ok; i += 2) {
    ok = rtnl_link_veth_add(sock, ("va" + std::to_string(i)).c_str(), ("vb" + std::to_string(i)).c_str(),
                            getpid()) == 0;
  }
  nl_socket_free(sock);
  if (ok && count % 2 == 1) {
    const int fd = open("/dev/net/tun", O_RDWR | O_CLOEXEC);
    ifreq ifr{};
    ifr.ifr_flags = IFF_TUN | IFF_NO_PI;
    std::strcpy(ifr.ifr_name, "tun0");
    ok = fd >= 0 && ioctl(fd, TUNSETIFF, &ifr) == 0 && ioctl(fd, TUNSETPERSIST, 1) == 0;
    if (fd >= 0) close(fd);
  }
  return ok;
}

}  // namespace

bool EnterWorldOf(int interfaces) {
  static std::map<int, int> worlds;
  const auto it = worlds.find(interfaces);
  if (it != worlds.end()) return setns(it->second, CLONE_NEWNET) == 0;
  if (unshare(CLONE_NEWNET) != 0) return false;
  if (!AddInterfaces(interfaces - 1)) return false;
  const int fd = open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  worlds[interfaces] = fd;
  return true;
}

MibAgent* OpenAgent() {
  static MibAgent agent;
  static const int opened = MibOpen(agent, AGENT_PATH);
  return opened == 1 ? &agent : nullptr;
}
