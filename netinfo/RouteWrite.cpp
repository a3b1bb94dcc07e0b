#include "netinfo/RouteWrite.h"

#include <cstring>

#include "agent/RouteColumns.h"
#include "netinfo/MibAgent.h"

namespace {

// Names a binding ipRouteEntry.column.d1.d2.d3.d4.
bool NameRouteColumn(MibAccess& mib, SnmpVarBind& b, uint32_t column, uint32_t destination) {
  const uint32_t ids[14] = {1, 3, 6, 1, 2, 1, 4, 21, 1, column, 0, 0, 0, 0};
  if (!MibInitName(mib, &b.name, 14, ids)) return false;
  uint8_t octets[4];
  std::memcpy(octets, &destination, 4);
  for (int i = 0; i < 4; ++i) b.name.ids[10 + i] = octets[i];
  return true;
}

// An IpAddress value in agent memory, released with the binding.
bool PutAddress(MibAccess& mib, SnmpVarBind& b, uint32_t address) {
  auto* bytes = static_cast<uint8_t*>(mib.Alloc(4));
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

int MibAddRoute(MibAccess& mib, uint32_t destination, uint32_t mask, uint32_t nextHop) {
  SnmpVarBind bindings[6] = {};
  bool built =
      NameRouteColumn(mib, bindings[0], kIpRouteDest, destination) && PutAddress(mib, bindings[0], destination) &&
      NameRouteColumn(mib, bindings[1], kIpRouteMask, destination) && PutAddress(mib, bindings[1], mask) &&
      NameRouteColumn(mib, bindings[2], kIpRouteNextHop, destination) && PutAddress(mib, bindings[2], nextHop) &&
      NameRouteColumn(mib, bindings[3], kIpRouteType, destination) &&
      NameRouteColumn(mib, bindings[4], kIpRouteMetric1, destination) &&
      NameRouteColumn(mib, bindings[5], kIpRouteMetric2, destination);
  PutInteger(bindings[3], kIpRouteTypeDirect);
  PutInteger(bindings[4], 1);
  PutInteger(bindings[5], 0);
  SnmpVarBindList list{bindings, 6};
  const bool accepted = built && mib.Query(kSnmpSet, &list);
  for (auto& b : bindings) MibFreeBinding(mib, &b);
  return accepted ? 1 : 0;
}

int MibDeleteRoute(MibAccess& mib, uint32_t destination) {
  SnmpVarBind binding{};
  SnmpVarBindList list{&binding, 1};
  bool accepted = NameRouteColumn(mib, binding, kIpRouteType, destination) && mib.Query(kSnmpGet, &list);
  if (accepted) {
    // The value stays as the GET returned it, but for its number. A value of
    // another kind would have its storage overwritten, so it becomes a number.
    if (binding.value.asnType != kAsnInteger) {
      SnmpVarBind value{};
      value.value = binding.value;
      MibFreeBinding(mib, &value);
      binding.value = {};
      binding.value.asnType = kAsnInteger;
    }
    binding.value.asnValue.number = kIpRouteTypeInvalid;
    accepted = mib.Query(kSnmpSet, &list);
  }
  MibFreeBinding(mib, &binding);
  return accepted ? 1 : 0;
}
