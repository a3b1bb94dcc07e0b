#include "testbed/tunnel/TunDevice.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/UniqueFd.h"

namespace {

std::string Reason(const std::string& what) { return what + ": " + std::strerror(errno); }

UniqueFd OpenSocket(int domain, int type, int protocol) {
  return UniqueFd(socket(domain, type | SOCK_CLOEXEC, protocol));
}

// RTM_NEWLINK with IFLA_IFALIAS: ioctl has no call for the alias.
bool SetAlias(int ifindex, const std::string& alias, std::string* error) {
  const UniqueFd nl = OpenSocket(AF_NETLINK, SOCK_RAW, NETLINK_ROUTE);
  if (nl.Get() < 0) {
    *error = Reason("netlink socket");
    return false;
  }
  timeval timeout{2, 0};
  setsockopt(nl.Get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);

  alignas(nlmsghdr) char buffer[512] = {};
  auto* header = reinterpret_cast<nlmsghdr*>(buffer);
  header->nlmsg_type = RTM_NEWLINK;
  header->nlmsg_flags = NLM_F_REQUEST | NLM_F_ACK;
  header->nlmsg_seq = 1;
  auto* info = reinterpret_cast<ifinfomsg*>(buffer + NLMSG_HDRLEN);
  info->ifi_family = AF_UNSPEC;
  info->ifi_index = ifindex;
  header->nlmsg_len = NLMSG_LENGTH(sizeof(ifinfomsg));
  auto* attribute = reinterpret_cast<rtattr*>(buffer + NLMSG_ALIGN(header->nlmsg_len));
  attribute->rta_type = IFLA_IFALIAS;
  attribute->rta_len = static_cast<unsigned short>(RTA_LENGTH(alias.size() + 1));
  std::memcpy(reinterpret_cast<char*>(attribute) + RTA_LENGTH(0), alias.c_str(), alias.size() + 1);
  header->nlmsg_len = NLMSG_ALIGN(header->nlmsg_len) + RTA_ALIGN(attribute->rta_len);

  if (send(nl.Get(), buffer, header->nlmsg_len, 0) < 0) {
    *error = Reason("netlink send");
    return false;
  }
  alignas(nlmsghdr) char reply[1024];
  const ssize_t got = recv(nl.Get(), reply, sizeof reply, 0);
  if (got < static_cast<ssize_t>(NLMSG_LENGTH(sizeof(nlmsgerr)))) {
    *error = Reason("netlink reply");
    return false;
  }
  const auto* answer = reinterpret_cast<const nlmsghdr*>(reply);
  if (answer->nlmsg_type == NLMSG_ERROR) {
    const auto* status = reinterpret_cast<const nlmsgerr*>(reply + NLMSG_HDRLEN);
    if (status->error != 0) {
      *error = std::string("setting the alias: ") + std::strerror(-status->error);
      return false;
    }
  }
  return true;
}

bool SetAddressAndUp(const std::string& name, const std::string& address, int prefixLength,
                     std::string* error) {
  const UniqueFd inet = OpenSocket(AF_INET, SOCK_DGRAM, 0);
  if (inet.Get() < 0) {
    *error = Reason("socket");
    return false;
  }
  ifreq request{};
  std::strncpy(request.ifr_name, name.c_str(), IFNAMSIZ - 1);
  sockaddr_in in{};
  in.sin_family = AF_INET;
  if (inet_pton(AF_INET, address.c_str(), &in.sin_addr) != 1) {
    *error = "bad address " + address;
    return false;
  }
  std::memcpy(&request.ifr_addr, &in, sizeof in);
  if (ioctl(inet.Get(), SIOCSIFADDR, &request) < 0) {
    *error = Reason("setting the address");
    return false;
  }
  const uint32_t mask = prefixLength >= 32 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> prefixLength);
  in.sin_addr.s_addr = htonl(mask);
  std::memcpy(&request.ifr_netmask, &in, sizeof in);
  if (ioctl(inet.Get(), SIOCSIFNETMASK, &request) < 0) {
    *error = Reason("setting the netmask");
    return false;
  }
  if (ioctl(inet.Get(), SIOCGIFFLAGS, &request) < 0) {
    *error = Reason("reading the flags");
    return false;
  }
  request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP | IFF_RUNNING);
  if (ioctl(inet.Get(), SIOCSIFFLAGS, &request) < 0) {
    *error = Reason("bringing the interface up");
    return false;
  }
  return true;
}

int InterfaceIndex(const std::string& name) {
  const UniqueFd inet = OpenSocket(AF_INET, SOCK_DGRAM, 0);
  ifreq request{};
  std::strncpy(request.ifr_name, name.c_str(), IFNAMSIZ - 1);
  if (inet.Get() < 0 || ioctl(inet.Get(), SIOCGIFINDEX, &request) < 0) return -1;
  return request.ifr_ifindex;
}

}  // namespace

TunDevice::~TunDevice() { Close(); }

bool TunDevice::Open(const std::string& namePattern, const std::string& alias,
                     const std::string& address, int prefixLength, std::string* error) {
  Close();
  fd_ = UniqueFd(open("/dev/net/tun", O_RDWR | O_CLOEXEC));
  if (!fd_.Valid()) {
    *error = Reason("/dev/net/tun");
    return false;
  }
  ifreq request{};
  request.ifr_flags = IFF_TUN | IFF_NO_PI;
  std::strncpy(request.ifr_name, namePattern.c_str(), IFNAMSIZ - 1);
  if (ioctl(fd_.Get(), TUNSETIFF, &request) < 0) {
    *error = Reason("TUNSETIFF");
    Close();
    return false;
  }
  name_ = request.ifr_name;
  const int ifindex = InterfaceIndex(name_);
  if (ifindex <= 0) {
    *error = Reason("interface index of " + name_);
    Close();
    return false;
  }
  if (!SetAlias(ifindex, alias, error) || !SetAddressAndUp(name_, address, prefixLength, error)) {
    Close();
    return false;
  }
  return true;
}

void TunDevice::Close() {
  fd_.Close();
  name_.clear();
}
