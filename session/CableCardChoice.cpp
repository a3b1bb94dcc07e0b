#include "session/CableCardChoice.h"

#include <linux/rtnetlink.h>

#include <cstring>

#include "netinfo/AddressTable.h"
#include "netinfo/TcpConnections.h"
#include "session/AolTexts.h"

namespace {

constexpr int32_t kEstablished = 5;

bool PlainCard(const InterfaceEntry& entry, const std::string& aolAdapterName) {
  const std::string description(entry.description, strnlen(entry.description, sizeof entry.description));
  return !BeginsWith(description, "PPP") && !BeginsWith(description, "AOL") &&
         !(aolAdapterName.size() > 0 && BeginsWith(description, aolAdapterName));
}

int PlainCardWith(const std::vector<InterfaceEntry>& interfaces, const std::string& aolAdapterName,
                  bool (*matches)(const InterfaceEntry&, uint32_t), uint32_t value) {
  for (std::size_t i = 0; i < interfaces.size(); ++i) {
    if (matches(interfaces[i], value) && PlainCard(interfaces[i], aolAdapterName)) return static_cast<int>(i);
  }
  return -1;
}

bool HasAddress(const InterfaceEntry& entry, uint32_t address) {
  return entry.address.present && entry.address.address == address;
}

bool HasIndex(const InterfaceEntry& entry, uint32_t index) {
  return entry.interfaceIndex == static_cast<int32_t>(index);
}

int CardOfAccessServerConnection(MibAccess& mib, std::vector<InterfaceEntry>& interfaces,
                                 const std::string& aolAdapterName) {
  MibReadAddresses(mib, interfaces.data(), static_cast<int>(interfaces.size()));
  TcpConnectionList connections;
  MibReadTcpConnections(mib, &connections);
  for (TcpConnection* c = connections.First(); c != connections.End(); c = c->next) {
    if (c->state != kEstablished || (c->remotePort != 5190 && c->remotePort != 5200)) continue;
    const int card = PlainCardWith(interfaces, aolAdapterName, HasAddress, c->localAddress);
    if (card != -1) return card;
  }
  return -1;
}

int CardOfLeadingDefaultRoute(const std::vector<InterfaceEntry>& interfaces, const std::vector<RouteRow>& table,
                              const std::string& aolAdapterName) {
  int chosen = -1;
  uint32_t metric = 0;
  for (const RouteRow& row : table) {
    if (row.prefixLength != 0 || row.type != RTN_UNICAST || (chosen != -1 && row.priority >= metric)) continue;
    std::vector<RouteNextHop> paths = row.nextHops;
    if (paths.empty()) paths.push_back({row.gateway, row.interfaceIndex, 0, 0});
    for (const RouteNextHop& path : paths) {
      const int card =
          PlainCardWith(interfaces, aolAdapterName, HasIndex, static_cast<uint32_t>(path.interfaceIndex));
      if (card != -1) {
        chosen = card;
        metric = row.priority;
        break;
      }
    }
  }
  return chosen;
}

}  // namespace

int FirstRunCableCard(MibAccess& mib, std::vector<InterfaceEntry>& interfaces, const std::vector<RouteRow>& table,
                      const std::string& aolAdapterName) {
  const int carrying = CardOfAccessServerConnection(mib, interfaces, aolAdapterName);
  return carrying != -1 ? carrying : CardOfLeadingDefaultRoute(interfaces, table, aolAdapterName);
}
