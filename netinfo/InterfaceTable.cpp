#include "netinfo/InterfaceTable.h"

#include <algorithm>
#include <cstring>

#include "netinfo/MibWalk.h"

namespace {

constexpr std::initializer_list<uint32_t> kIfIndexColumn = {1, 3, 6, 1, 2, 1, 2, 2, 1, 1};

void StoreColumn(InterfaceEntry& e, uint32_t column, const MibWalk& walk) {
  const uint32_t n = walk.Number();
  const auto i = static_cast<int32_t>(n);
  switch (column) {
    case 1: e.interfaceIndex = i; break;
    case 2: {
      std::memset(e.description, 0, sizeof e.description);
      const AsnOctetString& s = walk.Binding().value.asnValue.string;
      if (AsnIsStringLike(walk.Binding().value.asnType) && s.stream) {
        std::memcpy(e.description, s.stream, std::min<uint32_t>(s.length, kDescriptionSize - 1));
      }
      break;
    }
    case 3: e.type = i; break;
    case 4: e.mtu = i; break;
    case 5: e.speed = n; break;
    case 6: {
      std::memset(e.physicalAddress, 0, sizeof e.physicalAddress);
      const AsnOctetString& s = walk.Binding().value.asnValue.string;
      if (AsnIsStringLike(walk.Binding().value.asnType) && s.stream) {
        std::memcpy(e.physicalAddress, s.stream, std::min<uint32_t>(s.length, kPhysicalAddressSize));
      }
      break;
    }
    case 7: e.adminStatus = i; break;
    case 8: e.operStatus = i; break;
    case 9: e.lastChange = n; break;
    case 10: e.octetsIn = n; break;
    case 11: e.ucastPktsIn = n; break;
    case 12: e.nucastPktsIn = n; break;
    case 13: e.discardsIn = n; break;
    case 14: e.errorsIn = n; break;
    case 15: e.unknownProtosIn = n; break;
    case 16: e.octetsOut = n; break;
    case 17: e.ucastPktsOut = n; break;
    case 18: e.nucastPktsOut = n; break;
    case 19: e.discardsOut = n; break;
    case 20: e.errorsOut = n; break;
    case 21: e.outQueueLength = n; break;
    default: break;  // 22, ifSpecific, is walked and not kept
  }
}

}  // namespace

int MibCountInterfaces(MibAccess& mib) {
  MibWalk walk(mib, kIfIndexColumn);
  int count = 0;
  for (;;) {
    if (!walk.Next()) return 0;
    if (walk.Length() < 10 || walk.Column() != 1) return count;
    ++count;
  }
}

int MibReadInterfaces(MibAccess& mib, InterfaceEntry* interfaces, int capacity) {
  MibWalk walk(mib, kIfIndexColumn);
  uint32_t previousColumn = 1;
  int row = 0;
  for (;;) {
    if (!walk.Next()) return 0;
    if (walk.Length() < 10) return 1;
    if (!walk.Under(kIfEntryPrefix)) continue;  // not an ifEntry object: step over it
    const uint32_t column = walk.Column();
    if (column != previousColumn) {
      row = 0;
      previousColumn = column;
    }
    if (interfaces && row < capacity && column >= 1 && column <= 21) {
      StoreColumn(interfaces[row], column, walk);
    }
    ++row;
  }
}
