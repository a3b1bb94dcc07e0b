#pragma once
// The adapter choice: which interface is the cable card and which is AOL's
// virtual adapter, from the interface table, the stored choice and the
// setting AOLAdapterName. Run at window start, when a session is recognised,
// by the options dialog (with its adapter list) and by the discovery thread,
// each on the interface array of its own thread.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "netinfo/InterfaceEntry.h"
#include "netinfo/MibAccess.h"

// What the choice decides, besides the setting CardSelected.
struct AdapterChoice {
  int32_t aolAdapterIndex = -1;  // in the interface array; -1 = none
  // The AOL adapter's own address: the default route's next hop while a
  // session runs, whatever address the readout shows for the client.
  uint32_t adapterAddress = 0;
  uint32_t cardGateway = 0;  // the cable card's default gateway
};

// The options dialog's adapter list (combo box 1004).
class AdapterList {
 public:
  virtual ~AdapterList() = default;
  virtual void ResetContent() = 0;
  virtual void AddString(const std::string& entry) = 0;
  virtual void SetCurSel(int index) = 0;
};

using CardMac = std::array<uint8_t, 6>;

// The stored CardMACSelected: exactly six bytes, else none.
std::optional<CardMac> ReadCardMacSelected();

// "(00-50-BA-12-34-56) - (10.12.0.2) - eth0": physical address, address, description.
std::string AdapterListEntry(const InterfaceEntry& entry);

// Refreshes the address part of every interface, then chooses. cardSelected
// (the setting) ends as the chosen card's index: the stored physical address
// wins, else the stored index, else the last interface whose description
// begins neither with "PPP" nor with "AOL"; 0 when none applies.
void SelectAdapters(MibAccess& mib, std::vector<InterfaceEntry>& interfaces, const std::string& aolAdapterName,
                    int32_t& cardSelected, AdapterChoice& choice, AdapterList* list = nullptr);
