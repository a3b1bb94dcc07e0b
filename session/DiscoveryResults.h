#pragma once
// What the main window knows of the session's network: the interface table,
// the adapter choice and the three addresses with their texts. The UI thread
// alone reads and writes it; the discovery thread works on a copy and hands
// the copy back (ConnectionDiscovery).

#include <cstdint>
#include <string>
#include <vector>

#include "netinfo/InterfaceEntry.h"
#include "session/AdapterChoice.h"

struct DiscoveryResults {
  std::vector<InterfaceEntry> interfaces;  // interfaceCount is its size
  AdapterChoice adapters;                  // AOL adapter, its own address, the card's gateway
  uint32_t serverAddress = 0;              // the AOL access server
  std::string serverAddressText;
  // The client's address as shown: the AOL adapter's, then the public
  // address once the makers' site has given one.
  uint32_t clientAddress = 0;
  std::string clientAddressText;
  // The session runs with no AOL adapter of its own: a Windows client under
  // Wine, which loads no Windows network driver. The card carries it, the
  // routes stay as they are and the readouts show the card.
  bool withoutAolAdapter = false;
};
