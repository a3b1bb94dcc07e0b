#pragma once
// Which routes a session over the cable wants on a given table. The
// session's traffic leads by more specific routes, not by taking anyone's
// default route away: a pair of /1 routes on the AOL adapter's link beats
// every default route whatever its metric (another card's, a VPN's, each
// path of a multipath route), and when a route of the table is itself that
// wide (a VPN's own /1 pair), the session's are one bit longer again. The
// access server stays on the cable by a host route through the cable's
// gateway on the cable card, ahead of any other route to it. Nothing of the
// table is removed or replaced: the plan only adds the session's own routes.

#include <cstdint>
#include <string>
#include <vector>

#include "agent/KernelRows.h"
#include "netinfo/RouteWriter.h"

// The metric of the session's routes where no other route of the same
// destination and prefix needs beating: above the kernel's own 0, so that
// the local network's route stays ahead of RouteLocal's, and so that a VPN
// started during the session with its /1 pair at metric 0 is seen taking
// the lead (and the session's routes move a bit longer).
inline constexpr uint32_t kSessionRouteMetric = 1;

// Longest prefix of another route that the lead still covers: a wider
// route catches traffic meant for anywhere; a /8 and longer is a network.
inline constexpr uint32_t kWidestOtherPrefix = 7;

struct SessionRouteInputs {
  uint32_t serverAddress = 0;  // network byte order; 0: not found
  uint32_t cableGateway = 0;   // network byte order
  int32_t cableInterface = 0;  // the cable card's interface index
  int32_t adapterInterface = 0;  // the AOL adapter's interface index
  uint32_t adapterAddress = 0;   // network byte order
  bool routeLocal = false;
};

struct SessionRoutePlan {
  // In the order they go in: the server's host route, the local networks,
  // then the lead over the default routes.
  std::vector<SessionRoute> routes;
  // Why the server cannot be kept on the cable (then the plan has no lead:
  // AOL's own connection would follow it into the tunnel); empty when it can.
  std::string serverUnreachable;
};

// The plan on this table (its IPv4 main table, as read), against every route
// but the session's own.
SessionRoutePlan PlanSessionRoutes(const std::vector<RouteRow>& table, const SessionRouteInputs& inputs);

// Whether a route of the table is one of the session's (by its protocol).
bool IsSessionRow(const RouteRow& row);
