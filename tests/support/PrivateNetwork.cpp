/*
 * Moves the calling thread, and what it starts afterwards, into a network namespace of its own
 * with the loopback interface up. The outcome is kept in two variables: once entered is set, later
 * calls return an empty string at once, and until then failure holds the reason.
 */
#include "tests/support/PrivateNetwork.h"

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

bool entered = false;
std::string failure = "the private network namespace was not set up";

bool BringUpLoopback() {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    return false;
  }
  ifreq request{};
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  bool up = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
  if (up) {
    // IFF_UP is added to the flags just read, so the others stay as they were.
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    up = ioctl(fd, SIOCSIFFLAGS, &request) == 0;
  }
  close(fd);
  return up;
}

}  // namespace

std::string EnterPrivateNetwork() {
  if (entered) {
    return {};
  }
  if (geteuid() != 0) {
    failure = "needs root to make a private network namespace";
  } else if (unshare(CLONE_NEWNET) != 0) {
    failure = std::string("unshare(CLONE_NEWNET) failed: ") + std::strerror(errno);
  } else if (!BringUpLoopback()) {
    failure = "could not bring up lo in the private network namespace";
  } else {
    entered = true;
    failure.clear();
  }
  return failure;
}

bool InPrivateNetwork() { return entered; }

const std::string& PrivateNetworkFailure() { return failure; }
