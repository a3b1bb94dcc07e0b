#pragma once
// What the session reads of the kernel's routing, beside MIB-II's one row
// per destination: every IPv4 route of the main table whole (metrics,
// protocols, sources, each path of a multipath route), and whether IPv6 or
// a policy rule routes around what the session changes. Reading needs no
// power.

#include <vector>

#include "agent/KernelRows.h"
#include "agent/RouteNetlink.h"

class RouteTableReader {
 public:
  virtual ~RouteTableReader() = default;
  // The main table's IPv4 routes, of every type. False when it cannot be read.
  virtual bool ReadMainRoutes(std::vector<RouteRow>& out) = 0;
  virtual bool ReadBeyondIpv4(RoutingBeyondIpv4& out) = 0;
};

// The kernel's, over rtnetlink, in the network namespace of each call.
class KernelRouteReader final : public RouteTableReader {
 public:
  bool ReadMainRoutes(std::vector<RouteRow>& out) override { return ReadKernelRoutes(out, false); }
  bool ReadBeyondIpv4(RoutingBeyondIpv4& out) override { return ReadRoutingBeyondIpv4(out); }
};
