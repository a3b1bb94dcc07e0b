#include "netinfo/RouteWrite.h"

#include <cstring>

#include "agent/RouteColumns.h"
#include "netinfo/MibAgent.h"

namespace {

// Names a binding ipRouteEntry.column.d1.d2.d3.d4.
bool NameRouteColumn(SnmpVarBind& b, uint32_t column, uint32_t destination) {
  const uint32_t ids[14] = {1, 3, 6, 1, 2, 1, 4, 21, 1, column, 0, 0, 0, 0};
  if (!MibInitName(&b.name, 14, ids)) return false;
  uint8_t octets[4];
  std::memcpy(octets, &destination, 4);
  for (int i = 0; i < 4; ++i) b.name.ids[10 + i] = octets[i];
  return true;
}

// An IpAddress value in agent memory, released with the binding.
bool PutAddress(SnmpVarBind& b, uint32_t address) {
  auto* bytes = static_cast<uint8_t*>(MibAlloc(4));
  if (!bytes) return false;
  std::memcpy(bytes, &address, 4);
  b.value.asnType = kAsnIpAddress;
  b.value.asnValue.string = {bytes, 4, 1};
  return true;
}

void PutInteger(SnmpVarBind& b, int32_t number) {
  b.value.asnType = kAsnInteger;
  b.value.asnValue.number = number;
}

}  // namespace

int MibAddRoute(uint32_t destination, uint32_t mask, uint32_t nextHop) {
  if (!mibAgent.snmpExtensionQuery) return 0;
  SnmpVarBind bindings[6] = {};
  bool built = NameRouteColumn(bindings[0], kIpRouteDest, destination) && PutAddress(bindings[0], destination) &&
               NameRouteColumn(bindings[1], kIpRouteMask, destination) && PutAddress(bindings[1], mask) &&
               NameRouteColumn(bindings[2], kIpRouteNextHop, destination) && PutAddress(bindings[2], nextHop) &&
               NameRouteColumn(bindings[3], kIpRouteType, destination) &&
               NameRouteColumn(bindings[4], kIpRouteMetric1, destination) &&
               NameRouteColumn(bindings[5], kIpRouteMetric2, destination);
  PutInteger(bindings[3], kIpRouteTypeDirect);
  PutInteger(bindings[4], 1);
  PutInteger(bindings[5], 0);
  SnmpVarBindList list{bindings, 6};
  const bool accepted = built && MibQuery(kSnmpSet, &list);
  for (auto& b : bindings) MibFreeBinding(&b);
  return accepted ? 1 : 0;
}

int MibDeleteRoute(uint32_t destination) {
  if (!mibAgent.snmpExtensionQuery) return 0;
  SnmpVarBind binding{};
  SnmpVarBindList list{&binding, 1};
  bool accepted = NameRouteColumn(binding, kIpRouteType, destination) && MibQuery(kSnmpGet, &list);
  if (accepted) {
    // The value stays as the GET returned it, but for its number. A value of
    // another kind would have its storage overwritten, so it becomes a number.
    if (binding.value.asnType != kAsnInteger) {
      SnmpVarBind value{};
      value.value = binding.value;
      MibFreeBinding(&value);
      binding.value = {};
      binding.value.asnType = kAsnInteger;
    }
    binding.value.asnValue.number = kIpRouteTypeInvalid;
    accepted = MibQuery(kSnmpSet, &list);
  }
  MibFreeBinding(&binding);
  return accepted ? 1 : 0;
}
