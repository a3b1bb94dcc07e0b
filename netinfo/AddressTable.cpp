#include "netinfo/AddressTable.h"

#include <memory>
#include <new>

#include "netinfo/MibWalk.h"

int MibReadAddresses(MibAccess& mib, InterfaceEntry* interfaces, int count) {
  if (count < 0) count = 0;
  // One working record per interface, not one per address.
  std::unique_ptr<AddressEntry[]> work(new (std::nothrow) AddressEntry[static_cast<std::size_t>(count) + 1]());
  if (!work) return 0;
  MibWalk walk(mib, kIpAddrEntryPrefix);
  uint32_t previousColumn = 1;
  int row = 0;
  for (;;) {
    if (!walk.Next()) return 0;
    if (walk.Length() < 9 || !walk.Under(kIpAddrEntryPrefix)) break;
    const uint32_t column = walk.Column();
    if (column != previousColumn) {
      row = 0;
      previousColumn = column;
    }
    if (row < count) {
      AddressEntry& a = work[static_cast<std::size_t>(row)];
      switch (column) {
        case 1:
          a.present = 1;
          a.address = walk.Ipv4();
          break;
        case 2: a.interfaceIndex = static_cast<int32_t>(walk.Number()); break;
        case 3: a.netMask = walk.Ipv4(); break;
        case 4: a.broadcastBit = static_cast<int32_t>(walk.Number()); break;
        case 5: a.largestReassembly = static_cast<int32_t>(walk.Number()); break;
        default: break;
      }
    }
    ++row;
  }
  for (int r = 0; r < count; ++r) {
    const AddressEntry& a = work[static_cast<std::size_t>(r)];
    if (a.interfaceIndex == 0) continue;  // never filled: ifIndex starts at 1
    for (int i = 0; i < count; ++i) {
      if (interfaces[i].interfaceIndex == a.interfaceIndex) {
        interfaces[i].address = a;
        break;
      }
    }
  }
  return 1;
}
