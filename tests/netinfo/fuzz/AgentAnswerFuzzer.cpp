// Every reader of the layer against agent answers made of arbitrary bytes:
// names of any length, values of any tag and size.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "netinfo/AddressTable.h"
#include "netinfo/InterfaceTable.h"
#include "netinfo/MibAgent.h"
#include "netinfo/RouteTable.h"
#include "netinfo/RouteWrite.h"
#include "netinfo/TcpConnections.h"

namespace {

const uint8_t* data;
std::size_t left;

uint8_t Take() {
  if (left == 0) return 0;
  --left;
  return *data++;
}

// Answers from the input until it runs out, then fails, so every walk ends.
bool Query(uint8_t type, SnmpVarBindList* list, int32_t*, int32_t*) {
  if (left == 0) return false;
  if (type == kSnmpSet) return Take() & 1;
  for (uint32_t i = 0; i < list->len; ++i) {
    SnmpVarBind& b = list->list[i];
    if (type == kSnmpGetNext) {
      const uint32_t length = Take() % 24;
      std::free(b.name.ids);
      b.name.ids = static_cast<uint32_t*>(std::calloc(length + 1, 4));
      b.name.idLength = length;
      // Mostly the real prefixes, so that the walks go on.
      static const uint32_t prefix[] = {1, 3, 6, 1, 2, 1};
      for (uint32_t k = 0; k < length; ++k) b.name.ids[k] = k < 6 ? prefix[k] : Take() % 24;
    }
    if (AsnIsStringLike(b.value.asnType) && b.value.asnValue.string.dynamic) std::free(b.value.asnValue.string.stream);
    b.value = {};
    b.value.asnType = Take();
    if (AsnIsStringLike(b.value.asnType)) {
      const uint32_t size = Take() % 8 == 0 ? 300 : Take() % 10;
      auto* bytes = static_cast<uint8_t*>(std::calloc(size + 1, 1));
      for (uint32_t k = 0; k < size; ++k) bytes[k] = Take();
      b.value.asnValue.string = {bytes, size, 1};
    } else {
      b.value.asnValue.unsignedNumber = uint32_t{Take()} << 8 | Take();
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
  MibAgent mib;
  mib.snmpExtensionQuery = Query;
  data = bytes;
  left = size;
  std::vector<InterfaceEntry> interfaces(3);
  MibCountInterfaces(mib);
  MibReadInterfaces(mib, interfaces.data(), 3);
  MibReadAddresses(mib, interfaces.data(), 3);
  MibFindDefaultGateway(mib, interfaces.data(), 3);
  TcpConnectionList list;
  MibReadTcpConnections(mib, &list);
  MibDeleteRoute(mib, 0);
  return 0;
}
