// Brings the AOL tunnel up from the command line and holds it until a signal
// arrives or the connection is lost:
//   aoltunnel-client HOST:PORT [ALIAS] [--report HOST:PORT]
// Prints "up" once the adapter exists; exits 0 on a signal, 1 on loss.
// With --report it first connects to that address (the Win32 AOL stand-in,
// which cannot bring a tun device up under Wine), writes "up" or
// "failed: why" there, and holds the tunnel only while that connection lasts.
#include <net/if.h>
#include <netdb.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/UniqueFd.h"
#include "testbed/tunnel/AolTunnel.h"

namespace {
std::atomic<bool> stopRequested{false};
void OnSignal(int) { stopRequested.store(true); }

UniqueFd ConnectTo(const std::string& hostPort) {
  const auto colon = hostPort.rfind(':');
  if (colon == std::string::npos) return UniqueFd();
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(hostPort.substr(0, colon).c_str(), hostPort.substr(colon + 1).c_str(), &hints, &found) != 0) {
    return UniqueFd();
  }
  UniqueFd fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.Valid() && connect(fd.Get(), found->ai_addr, found->ai_addrlen) != 0) fd.Close();
  freeaddrinfo(found);
  return fd;
}

void Report(const UniqueFd& to, const std::string& line) {
  if (to.Valid()) send(to.Get(), line.data(), line.size(), MSG_NOSIGNAL);
}

// False once the reporting peer has closed its end.
bool PeerStays(const UniqueFd& peer, int waitMs) {
  if (!peer.Valid()) {
    usleep(static_cast<useconds_t>(waitMs) * 1000);
    return true;
  }
  pollfd ready{peer.Get(), POLLIN, 0};
  if (poll(&ready, 1, waitMs) <= 0) return true;
  char byte = 0;
  return recv(peer.Get(), &byte, 1, MSG_DONTWAIT) > 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> positional;
  std::string reportTo;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--report") == 0 && i + 1 < argc) {
      reportTo = argv[++i];
    } else {
      positional.emplace_back(argv[i]);
    }
  }
  if (positional.empty() || positional.size() > 2) {
    std::fprintf(stderr, "usage: aoltunnel-client HOST:PORT [ALIAS] [--report HOST:PORT]\n");
    return 2;
  }
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  UniqueFd peer;
  if (!reportTo.empty()) {
    peer = ConnectTo(reportTo);
    if (!peer.Valid()) {
      std::fprintf(stderr, "aoltunnel-client: cannot reach %s\n", reportTo.c_str());
      return 1;
    }
  }
  auto tunnel = MakeAolTunnel(positional[0], positional.size() == 2 ? positional[1] : "AOL Adapter");
  std::string error;
  if (!tunnel->Up(&error)) {
    std::fprintf(stderr, "aoltunnel-client: %s\n", error.c_str());
    Report(peer, "failed: " + error + "\n");
    return 1;
  }
  std::printf("up\n");
  std::fflush(stdout);
  Report(peer, "up\n");
  while (!stopRequested.load() && tunnel->IsUp() && PeerStays(peer, 100)) {
  }
  const bool lost = !tunnel->IsUp();
  tunnel->Down();
  std::printf(lost ? "lost\n" : "down\n");
  return lost ? 1 : 0;
}
