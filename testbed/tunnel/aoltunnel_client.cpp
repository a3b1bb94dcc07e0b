// Brings the AOL tunnel up from the command line and holds it until a signal
// arrives or the connection is lost:
//   aoltunnel-client HOST:PORT [ALIAS]
// Prints "up" once the adapter exists; exits 0 on a signal, 1 on loss.
#include <net/if.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "testbed/tunnel/AolTunnel.h"

namespace {
std::atomic<bool> stopRequested{false};
void OnSignal(int) { stopRequested.store(true); }
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: aoltunnel-client HOST:PORT [ALIAS]\n");
    return 2;
  }
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  auto tunnel = MakeAolTunnel(argv[1], argc == 3 ? argv[2] : "AOL Adapter");
  std::string error;
  if (!tunnel->Up(&error)) {
    std::fprintf(stderr, "aoltunnel-client: %s\n", error.c_str());
    return 1;
  }
  std::printf("up\n");
  std::fflush(stdout);
  while (!stopRequested.load() && tunnel->IsUp()) usleep(100 * 1000);
  const bool lost = !tunnel->IsUp();
  tunnel->Down();
  std::printf(lost ? "lost\n" : "down\n");
  return lost ? 1 : 0;
}
