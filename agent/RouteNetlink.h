#pragma once
// The kernel's IPv4 routes over rtnetlink (libnl-route-3), every field of a
// route kept: table, type, protocol, metric, source and each path of a
// multipath route. The agent reads and changes the main table with it; the
// program reads the tables, and makes or removes the session's own routes.
// Each call opens its own socket, in the network namespace of the moment.

#include <cstdint>
#include <string>
#include <vector>

#include "agent/KernelRows.h"

// Every IPv4 route of every table, or of the main one, unicast or not.
// False when the dump fails.
bool ReadKernelRoutes(std::vector<RouteRow>& out, bool allTables);

// What else of the routing the session cannot change but must tell of.
struct RoutingBeyondIpv4 {
  bool ipv6DefaultRoute = false;      // a ::/0 route in any table
  bool ruleAheadOfMainTable = false;  // an IPv4 rule before main's that looks up another table
};
bool ReadRoutingBeyondIpv4(RoutingBeyondIpv4& out);

// The kernel's answer to a change: 0, or the errno it gave (EEXIST, ESRCH,
// EPERM, ENETUNREACH...), with the words it may add to it (netlink's
// extended acknowledgement: "Nexthop has invalid gateway").
struct KernelAnswer {
  int error = 0;
  std::string message;
};

// Makes the route as given. With replace, it takes the place of the first
// route of the same destination, prefix, tos and metric; without, it goes
// in beside them, and an exact twin is refused with EEXIST.
KernelAnswer AddKernelRoute(const RouteRow& route, bool replace);
// Removes the route that matches every field given: a route of another
// protocol or path is never taken instead.
KernelAnswer DeleteKernelRoute(const RouteRow& route);
