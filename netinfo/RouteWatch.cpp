#include "netinfo/RouteWatch.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr unsigned kGroups[] = {RTNLGRP_IPV4_ROUTE, RTNLGRP_IPV4_IFADDR, RTNLGRP_LINK, RTNLGRP_IPV4_RULE,
                                RTNLGRP_IPV6_ROUTE};

bool Concerns(const nlmsghdr* header) {
  switch (header->nlmsg_type) {
    case RTM_NEWROUTE:
    case RTM_DELROUTE:
    case RTM_NEWADDR:
    case RTM_DELADDR:
    case RTM_NEWLINK:
    case RTM_DELLINK:
    case RTM_NEWRULE:
    case RTM_DELRULE: return true;
    default: return false;
  }
}

}  // namespace

bool NotificationsConcernRoutes(const unsigned char* data, long length) {
  bool concerns = false;
  int left = static_cast<int>(length);
  for (auto* header = reinterpret_cast<const nlmsghdr*>(data); NLMSG_OK(header, left);
       header = NLMSG_NEXT(header, left)) {
    concerns = concerns || Concerns(header);
  }
  return concerns;
}

RouteWatch::RouteWatch() {
  UniqueFd socket(::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE));
  if (!socket.Valid()) return;
  sockaddr_nl local{};
  local.nl_family = AF_NETLINK;
  if (bind(socket.Get(), reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) return;
  for (unsigned group : kGroups) {
    if (setsockopt(socket.Get(), SOL_NETLINK, NETLINK_ADD_MEMBERSHIP, &group, sizeof group) != 0) return;
  }
  socket_ = std::move(socket);
}

bool RouteWatch::Drain() {
  if (!socket_.Valid()) return false;
  bool concerns = false;
  alignas(nlmsghdr) unsigned char buffer[16384];
  for (;;) {
    const ssize_t length = recv(socket_.Get(), buffer, sizeof buffer, MSG_DONTWAIT);
    if (length < 0) {
      if (errno == EINTR) continue;
      // Notifications were lost: whatever they said must be read again.
      if (errno == ENOBUFS) {
        concerns = true;
        continue;
      }
      return concerns;
    }
    if (length == 0) return concerns;
    concerns = NotificationsConcernRoutes(buffer, length) || concerns;
  }
}
