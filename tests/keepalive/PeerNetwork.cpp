#include "tests/keepalive/PeerNetwork.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

#include "tests/support/Command.h"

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
