#pragma once
// ApplyNewCard: the routes follow a cable card newly chosen in the options
// dialog while a session runs over the cable.

#include <cstdint>
#include <vector>

#include "netinfo/InterfaceEntry.h"
#include "session/SessionRoutes.h"
#include "session/DiscoveryResults.h"
#include "session/SessionState.h"
#include "settings/Settings.h"

struct NewCardParts {
  SessionRoutes& routes;
  const Settings& settings;  // CardSelected (the new card), RTC, RouteLocal
  const SessionState& state;
  DiscoveryResults& discovery;  // the card's gateway is written; the server and adapter addresses read
};

// The new card's gateway: its default gateway as read just now, else as the
// main window's records held it before the session took the default route
// (no card carries it while a session runs); 0 when neither knows one.
uint32_t NewCardGateway(const std::vector<InterfaceEntry>& readNow, const std::vector<InterfaceEntry>& kept,
                        int32_t card);

// The gateway (the new card's own default route's first, when it has one)
// becomes the cable gateway, and the card's record keeps it. While a
// session's routes are up over the cable, they follow the new card: its
// server and local routes go in through the new gateway, the old card's go,
// the lead stays on the AOL adapter. Without a session up, or without a
// gateway for the new card, the routes stay as they are.
void ApplyNewCard(const NewCardParts& parts, uint32_t gateway);
