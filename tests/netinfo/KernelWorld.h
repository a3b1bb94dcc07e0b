#pragma once
// A private network namespace for one test: loopback, a veth pair as the
// cable card with a default route through the cable gateway, and a tun
// device aliased "AOL Adapter". The test process moves into it, so the
// agent's netlink calls see only this world; it dies with the test.

#include <netinet/in.h>

#include <string>
#include <vector>

#include "netinfo/Ipv4.h"

// Runs a program from an argv vector, fails the current test when it does
// not succeed, and gives its standard output.
std::string MustRun(const std::vector<std::string>& argv);

inline constexpr uint32_t kCardAddress = Ipv4Address(10, 12, 34, 5);
inline constexpr uint32_t kCableGateway = Ipv4Address(10, 12, 0, 1);
inline constexpr uint32_t kClientAddress = Ipv4Address(172, 20, 1, 2);
inline constexpr uint32_t kServerAddress = Ipv4Address(64, 12, 1, 1);

class KernelWorld {
 public:
  // Empty when the world was made, else why not (no root, no namespaces).
  std::string Enter();
  ~KernelWorld();

  // A second cable card: veth2, 192.168.5.9/24, no route of its own.
  void AddSecondCard();

 private:
  int tunFd_ = -1;
};

// A connection from the card's address to a listener on port 5190 there.
struct Connection5190 {
  int listener = -1;
  int client = -1;
  sockaddr_in mine{};  // the client's end

  bool Open();
  ~Connection5190();
};

// The IPv4 routes of the main table, as "dst/len via gw dev name" or
// "dst/len dev name", read over rtnetlink.
std::vector<std::string> MainRoutes();
