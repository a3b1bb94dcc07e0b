#pragma once
// The cable card on a first run, when no card is stored: taking the last
// card of the table, as the adapter choice does by itself, picks a laptop's
// Wi-Fi as readily as its cable card. The card that carries AOL's
// connection to its access server is the cable card; without a connection,
// the card of the leading default route (the lowest metric, any path) is
// where the machine reaches the world. The stored choice, once there, keeps
// its own rule.

#include <string>
#include <vector>

#include "agent/KernelRows.h"
#include "netinfo/InterfaceEntry.h"
#include "netinfo/MibAccess.h"

// The index in interfaces of that card, or -1 when neither rule finds a
// plain card (not dial-up, not AOL's adapter). Reads the interfaces'
// addresses and the TCP connections through mib.
int FirstRunCableCard(MibAccess& mib, std::vector<InterfaceEntry>& interfaces, const std::vector<RouteRow>& table,
                      const std::string& aolAdapterName);
