#pragma once
// What the agent reads from the kernel, one plain record per row, and the
// interface through which it reads and changes it.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct LinkRow {
  int32_t index = 0;
  std::string name;
  std::string alias;
  uint32_t arpType = 0;
  uint32_t mtu = 0;
  uint32_t flags = 0;      // IFF_*
  uint8_t operState = 0;   // IF_OPER_*
  std::string hardwareAddress;
  uint32_t speedBitsPerSecond = 0;
  uint64_t rxBytes = 0, rxPackets = 0, rxMulticast = 0, rxDropped = 0, rxErrors = 0, rxNoHandler = 0;
  uint64_t txBytes = 0, txPackets = 0, txDropped = 0, txErrors = 0;
};

struct AddressRow {
  uint32_t address = 0;  // network byte order
  int32_t interfaceIndex = 0;
  uint32_t prefixLength = 0;
  bool hasBroadcast = false;
  uint32_t broadcast = 0;  // network byte order
};

// One path of a route: a gateway, or the link alone.
struct RouteNextHop {
  uint32_t gateway = 0;  // network byte order; 0 for a path on the link
  int32_t interfaceIndex = 0;
  uint8_t weight = 0;  // rtnh_hops: the path's weight less one
  uint8_t flags = 0;   // RTNH_F_ONLINK and the like, as the kernel has them
};

// An IPv4 route, with what identifies it to the kernel: read from it, or one
// to make.
struct RouteRow {
  uint32_t destination = 0;  // network byte order
  uint32_t prefixLength = 0;
  uint32_t priority = 0;
  uint8_t protocol = 0;
  uint8_t scope = 0;
  uint8_t tos = 0;
  uint32_t gateway = 0;       // the first path's; 0 for a route on the link
  int32_t interfaceIndex = 0;  // the first path's; 0 in a route to make: the kernel picks it
  uint32_t preferredSource = 0;
  uint8_t type = 1;      // RTN_UNICAST
  uint32_t table = 254;  // RT_TABLE_MAIN
  // Every path of a multipath route; empty or one for a plain route, whose
  // path is gateway and interfaceIndex.
  std::vector<RouteNextHop> nextHops;
};

struct TcpRow {
  uint32_t localAddress = 0;   // network byte order
  uint32_t localPort = 0;
  uint32_t remoteAddress = 0;  // network byte order
  uint32_t remotePort = 0;
  uint32_t linuxState = 0;     // TCP_* of the kernel
};

// Scalar counters of one /proc/net/snmp group ("Ip", "Tcp", "Udp"), by field name.
using SnmpCounters = std::map<std::string, int64_t>;

// The kernel's network side as the agent sees it: the tables it reads and
// the route changes a SET makes.
class Kernel {
 public:
  virtual ~Kernel() = default;
  virtual bool ReadLinks(std::vector<LinkRow>& out) = 0;
  virtual bool ReadAddresses(std::vector<AddressRow>& out) = 0;
  virtual bool ReadRoutes(std::vector<RouteRow>& out) = 0;
  virtual bool ReadTcp(std::vector<TcpRow>& out) = 0;
  virtual bool ReadCounters(const std::string& group, SnmpCounters& out) = 0;
  // Makes the route as given, replacing one of the same destination, prefix,
  // tos and priority; also puts back a route as it was read.
  virtual bool AddRoute(const RouteRow& route) = 0;
  virtual bool DeleteRoute(const RouteRow& route) = 0;
};
