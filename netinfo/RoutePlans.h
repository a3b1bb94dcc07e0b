#pragma once
// What the route plans of a session over the cable are made with: the
// settings that shape them, the built-in gateway of the repairs, and the
// gateway kept in the selected card's record. The plans themselves work on
// the kernel's table whole (session/SessionRoutes): MIB-II's one row per
// destination cannot say a route beside the others.

#include <cstdint>

#include "netinfo/InterfaceEntry.h"
#include "netinfo/Ipv4.h"

// The settings the plans follow; the session's PlanOptionsOf makes them.
struct RoutePlanOptions {
  int32_t routeLocal = 0;  // setting RouteLocal
  int32_t rtc = 0;         // setting RTC, the phone-modem mode
};

// The cable network router's address that the repairs give the default
// route to when no gateway of the card's was ever known.
inline constexpr uint32_t kBuiltInGateway = Ipv4Address(10, 12, 0, 1);

// The default gateway kept in the address part of the selected card's record;
// 0 when the index is outside the array.
uint32_t CardGatewayOf(const InterfaceEntry* interfaces, int interfaceCount, int cardSelected);
