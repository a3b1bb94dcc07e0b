// What a process holding the power to change routes accepts of the
// session's requests: only the four shapes of route the plans make.

#include "netinfo/RouteWriter.h"

#include <gtest/gtest.h>

#include "netinfo/Ipv4.h"

namespace {

TEST(RouteWriteRefusal, OnlyTheShapesThePlansMake) {
  const uint32_t gateway = Ipv4Address(10, 12, 0, 1);
  const struct {
    const char* what;
    SessionRoute route;
    bool allowed;
  } cases[] = {
      {"the lead's half", {0, 1, 0, 5, 1, Ipv4Address(10, 200, 0, 5)}, true},
      {"a lead of /8 blocks", {Ipv4Address(10, 0, 0, 0), 8, 0, 5, 1, 0}, true},
      {"the server's host route", {Ipv4Address(192, 0, 2, 10), 32, gateway, 2, 1, 0}, true},
      {"a local network", {Ipv4Address(193, 0, 0, 0), 16, gateway, 2, 1, 0}, true},
      {"the repair's default route", {0, 0, gateway, 0, 1, 0}, true},
      {"a default route on a link alone", {0, 0, 0, 5, 1, 0}, false},
      {"a wide route through a gateway", {0, 1, gateway, 2, 1, 0}, false},
      {"a wide route on no link", {0, 1, 0, 0, 1, 0}, false},
      {"a /24", {Ipv4Address(198, 51, 100, 0), 24, gateway, 2, 1, 0}, false},
      {"bits beyond the prefix", {Ipv4Address(192, 0, 2, 10), 16, gateway, 2, 1, 0}, false},
      {"a prefix past 32", {0, 33, gateway, 2, 1, 0}, false},
      {"a loopback gateway", {Ipv4Address(192, 0, 2, 10), 32, Ipv4Address(127, 0, 0, 1), 2, 1, 0}, false},
      {"a multicast gateway", {Ipv4Address(192, 0, 2, 10), 32, Ipv4Address(224, 0, 0, 1), 2, 1, 0}, false},
      {"a broadcast source", {0, 1, 0, 5, 1, Ipv4Address(255, 255, 255, 255)}, false},
      {"a host route to loopback", {Ipv4Address(127, 0, 0, 1), 32, gateway, 2, 1, 0}, false},
      {"a host route to a multicast group", {Ipv4Address(239, 1, 1, 1), 32, gateway, 2, 1, 0}, false},
      {"a /16 of 0.0.0.0/8", {Ipv4Address(0, 1, 0, 0), 16, gateway, 2, 1, 0}, false},
  };
  for (const auto& c : cases) {
    for (RouteWriteKind kind : {RouteWriteKind::kAdd, RouteWriteKind::kRemove}) {
      EXPECT_EQ(!RouteWriteRefusal({kind, c.route}).has_value(), c.allowed) << c.what;
    }
  }
  EXPECT_TRUE(RouteWriteRefusal({static_cast<RouteWriteKind>(9), cases[0].route}).has_value());
}

TEST(SessionRouteRows, ARowOfTheSessionsReadsBackAsTheRouteWritten) {
  const SessionRoute route{Ipv4Address(192, 0, 2, 10), 32, Ipv4Address(10, 12, 0, 1), 2, 4, 0};
  EXPECT_EQ(SessionRouteOf(KernelRowOf(route)), route);
  RouteRow someoneElses = KernelRowOf(route);
  someoneElses.protocol = 16;  // dhcp
  EXPECT_FALSE(SessionRouteOf(someoneElses).has_value());
  RouteRow multipath = KernelRowOf(route);
  multipath.nextHops = {{1, 2, 0, 0}, {3, 4, 0, 0}};
  EXPECT_FALSE(SessionRouteOf(multipath).has_value());
}

}  // namespace
