#pragma once
// The sets of route changes applied when an AOL session over the cable
// starts and ends, and by the commands that give the default route back.
// Addresses are 32-bit values in network byte order. Results of the single
// changes are not examined: a failed change leaves the table as it was and
// the plan goes on.

#include <cstdint>

#include "netinfo/InterfaceEntry.h"
#include "netinfo/Ipv4.h"
#include "netinfo/MibAccess.h"

// The settings the plans follow; the session's PlanOptionsOf makes them.
struct RoutePlanOptions {
  int32_t routeLocal = 0;  // setting RouteLocal
  int32_t rtc = 0;         // setting RTC, the phone-modem mode
};

// The cable network router's address that Reset and the kill paths give the
// default route back to.
inline constexpr uint32_t kBuiltInGateway = Ipv4Address(10, 12, 0, 1);

// The default gateway kept in the address part of the selected card's record;
// 0 when the index is outside the array.
uint32_t CardGatewayOf(const InterfaceEntry* interfaces, int interfaceCount, int cardSelected);

// Session up: host route to the server through the cable gateway, the local
// networks with RouteLocal, then the default route to the client address.
// (Only an NT-family system went without the server's route; Linux is not one.)
void ApplySessionUpPlan(MibAccess& mib, uint32_t serverAddress, uint32_t cardGateway, uint32_t clientAddress,
                        const RoutePlanOptions& options);
// Session down: the server's host route goes, the default route goes back to
// the cable gateway.
void ApplySessionDownPlan(MibAccess& mib, uint32_t serverAddress, uint32_t cardGateway,
                          const RoutePlanOptions& options);
// Cable card changed during a run that has had a session: the old server
// route and the default route go, then session up with the new card's gateway.
void ApplyNewCardPlan(MibAccess& mib, uint32_t serverAddress, uint32_t newCardGateway, uint32_t clientAddress,
                      const RoutePlanOptions& options);
// Reset button: the default route to the built-in gateway.
void ApplyResetPlan(MibAccess& mib, uint32_t builtInGateway, const RoutePlanOptions& options);
// After AOL was killed (Kill AOL button): the default route to the built-in
// gateway, in phone-modem mode too.
void ApplyKillAolPlan(MibAccess& mib, uint32_t builtInGateway);
// The user's session ending while AOL runs: as after Kill AOL.
void ApplyEndOfUserSessionPlan(MibAccess& mib, uint32_t builtInGateway);
