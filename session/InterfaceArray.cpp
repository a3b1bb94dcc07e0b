#include "session/InterfaceArray.h"

#include "netinfo/InterfaceTable.h"

void RefreshInterfaceArray(MibAccess& mib, std::vector<InterfaceEntry>& interfaces) {
  const int count = MibCountInterfaces(mib);
  if (static_cast<std::size_t>(count) != interfaces.size()) {
    interfaces.assign(static_cast<std::size_t>(count), InterfaceEntry{});
  }
  MibReadInterfaces(mib, interfaces.data(), count);
}
