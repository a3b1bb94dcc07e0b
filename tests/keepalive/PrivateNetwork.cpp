#include "tests/keepalive/PrivateNetwork.h"

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

bool RunProgram(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& arg : argv) {
    args.push_back(const_cast<char*>(arg.c_str()));
  }
  args.push_back(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    return false;
  }
  if (child == 0) {
    const int devnull = open("/dev/null", O_WRONLY);
    if (devnull >= 0) {
      dup2(devnull, STDOUT_FILENO);
      dup2(devnull, STDERR_FILENO);
    }
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string EnterPrivateNetwork() {
  if (geteuid() != 0) {
    return "needs root to make a private network namespace";
  }
  if (unshare(CLONE_NEWNET) != 0) {
    return std::string("unshare(CLONE_NEWNET) failed: ") + std::strerror(errno);
  }
  const int control = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (control < 0) {
    return "no socket to bring the loopback up";
  }
  ifreq request{};
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  bool up = ioctl(control, SIOCGIFFLAGS, &request) == 0;
  if (up) {
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    up = ioctl(control, SIOCSIFFLAGS, &request) == 0;
  }
  close(control);
  return up ? "" : "could not bring the loopback up";
}

std::unique_ptr<PeerNetwork> PeerNetwork::Create(std::string& error) {
  const std::string name = "keepalive-peer-" + std::to_string(getpid());
  if (!RunProgram({"ip", "netns", "add", name})) {
    error = "ip netns add " + name + " failed";
    return nullptr;
  }
  const std::vector<std::vector<std::string>> steps = {
      {"ip", "link", "add", "ka0", "type", "veth", "peer", "name", "ka1", "netns", name},
      {"ip", "addr", "add", std::string(kOwnAddress) + "/24", "dev", "ka0"},
      {"ip", "link", "set", "ka0", "up"},
      {"ip", "-n", name, "addr", "add", std::string(kPeerAddress) + "/24", "dev", "ka1"},
      {"ip", "-n", name, "link", "set", "ka1", "up"},
      {"ip", "-n", name, "link", "set", "lo", "up"},
  };
  for (const auto& step : steps) {
    if (!RunProgram(step)) {
      error = "could not set up the peer namespace: " + step[1] + " " + step[2];
      break;
    }
  }
  const int fd = error.empty() ? open(("/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC) : -1;
  // The name is only needed while setting up; the descriptor keeps the namespace.
  RunProgram({"ip", "netns", "del", name});
  if (fd < 0) {
    if (error.empty()) {
      error = "could not open the peer namespace";
    }
    return nullptr;
  }
  return std::unique_ptr<PeerNetwork>(new PeerNetwork(fd));
}

PeerNetwork::~PeerNetwork() { close(fd_); }

std::thread PeerNetwork::Start(std::function<void()> job) const {
  return std::thread([fd = fd_, job = std::move(job)] {
    if (setns(fd, CLONE_NEWNET) != 0) {
      throw std::runtime_error("setns into the peer namespace failed");
    }
    job();
  });
}

void PeerNetwork::SetAnswersEcho(bool answers) const {
  // /proc/sys/net belongs to the namespace of the thread that writes it.
  Start([answers] {
    std::ofstream("/proc/sys/net/ipv4/icmp_echo_ignore_all") << (answers ? "0" : "1");
  }).join();
}
