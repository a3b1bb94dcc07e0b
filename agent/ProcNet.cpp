#include "agent/ProcNet.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// /proc/net follows the thread group leader's namespace; the netlink
// sockets follow the calling thread's, and the tables must agree.
std::ifstream OpenProcNet(const char* file) {
  std::ifstream in(std::string("/proc/thread-self/net/") + file);
  if (!in) in.open(std::string("/proc/net/") + file);
  return in;
}

}  // namespace

bool ReadProcTcp(std::vector<TcpRow>& out) {
  std::ifstream in = OpenProcNet("tcp");
  if (!in) return false;
  out.clear();
  std::string line;
  std::getline(in, line);  // column titles
  while (std::getline(in, line)) {
    unsigned slot = 0, local = 0, localPort = 0, remote = 0, remotePort = 0, state = 0;
    if (std::sscanf(line.c_str(), " %u: %8X:%4X %8X:%4X %2X", &slot, &local, &localPort, &remote, &remotePort,
                    &state) != 6) {
      continue;
    }
    // The kernel prints each address as the 32-bit word it stores, so the
    // parsed word already holds the address in network byte order.
    out.push_back({local, localPort, remote, remotePort, state});
  }
  return true;
}

bool ReadProcSnmpGroup(const std::string& group, SnmpCounters& out) {
  std::ifstream in = OpenProcNet("snmp");
  out.clear();
  if (!in) return false;
  // Each group is two lines: "Tcp: names..." then "Tcp: values...".
  const std::string tag = group + ":";
  std::string header, line;
  while (std::getline(in, line)) {
    if (line.compare(0, tag.size(), tag) != 0) continue;
    if (header.empty()) {
      header = line;
      continue;
    }
    std::istringstream names(header.substr(tag.size())), values(line.substr(tag.size()));
    std::string name;
    long long value = 0;
    while (names >> name && values >> value) out[name] = value;
    return true;
  }
  return false;
}
