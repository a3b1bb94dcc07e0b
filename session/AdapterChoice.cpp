#include "session/AdapterChoice.h"

#include <arpa/inet.h>

#include <cstring>

#include "netinfo/AddressTable.h"
#include "netinfo/PhysicalAddress.h"
#include "netinfo/RouteTable.h"
#include "platform/registry/RegKey.h"
#include "session/AolTexts.h"
#include "settings/SettingsStore.h"

namespace {

std::string DescriptionOf(const InterfaceEntry& entry) {
  return std::string(entry.description, strnlen(entry.description, sizeof entry.description));
}

int FirstWithPhysicalAddress(const std::vector<InterfaceEntry>& interfaces, const CardMac& mac) {
  for (std::size_t i = 0; i < interfaces.size(); ++i) {
    if (std::memcmp(interfaces[i].physicalAddress, mac.data(), mac.size()) == 0) return static_cast<int>(i);
  }
  return -1;
}

bool DialUpOrAol(const std::string& description) {
  return BeginsWith(description, "PPP") || BeginsWith(description, "AOL");
}

}  // namespace

std::optional<CardMac> ReadCardMacSelected() {
  const RegKey key = RegKey::Open(kSettingsKey);
  if (!key.open()) return std::nullopt;
  const std::optional<RegValue> value = key.ReadValue("CardMACSelected", sizeof(CardMac));
  if (!value || value->bytes.size() != sizeof(CardMac)) return std::nullopt;
  CardMac mac;
  std::memcpy(mac.data(), value->bytes.data(), mac.size());
  return mac;
}

std::string AdapterListEntry(const InterfaceEntry& entry) {
  in_addr address{};
  address.s_addr = entry.address.address;
  char dotted[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &address, dotted, sizeof dotted);
  return "(" + PhysicalAddressText(entry) + ") - (" + dotted + ") - " + DescriptionOf(entry);
}

void SelectAdapters(MibAccess& mib, std::vector<InterfaceEntry>& interfaces, const std::string& aolAdapterName,
                    int32_t& cardSelected, AdapterChoice& choice, AdapterList* list) {
  choice.adapterAddress = 0;
  choice.cardGateway = 0;
  const int count = static_cast<int>(interfaces.size());
  MibReadAddresses(mib, interfaces.data(), count);
  MibFindDefaultGateway(mib, interfaces.data(), count);
  if (list) list->ResetContent();

  if (const std::optional<CardMac> mac = ReadCardMacSelected()) {
    const int found = FirstWithPhysicalAddress(interfaces, *mac);
    if (found != -1) cardSelected = found;
  }

  choice.aolAdapterIndex = -1;
  int chosen = 0;
  for (int i = 0; i < count; ++i) {
    const InterfaceEntry& entry = interfaces[static_cast<std::size_t>(i)];
    const std::string description = DescriptionOf(entry);
    // With no stored choice the last plain card wins.
    if (!DialUpOrAol(description) && cardSelected == -1) {
      chosen = i;
      choice.cardGateway = entry.address.defaultGateway;
    }
    if (i == cardSelected) {
      chosen = i;
      choice.cardGateway = entry.address.defaultGateway;
    }
    if (BeginsWith(description, aolAdapterName)) {
      choice.aolAdapterIndex = i;
      choice.adapterAddress = entry.address.address;
    }
    if (list) list->AddString(AdapterListEntry(entry));
  }
  if (list) list->SetCurSel(chosen);
  cardSelected = chosen;
}
