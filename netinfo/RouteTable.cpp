#include "netinfo/RouteTable.h"

#include <cstring>

#include "agent/RouteColumns.h"
#include "netinfo/MibWalk.h"

namespace {

uint32_t FirstFourBytes(const SnmpVarBind* b) {
  uint32_t v = 0;
  const AsnOctetString& s = b->value.asnValue.string;
  if (AsnIsStringLike(b->value.asnType) && s.stream) std::memcpy(&v, s.stream, s.length < 4 ? s.length : 4);
  return v;
}

uint32_t NumberOf(const SnmpVarBind* b) {
  switch (b->value.asnType) {
    case kAsnInteger:
    case kAsnCounter32:
    case kAsnGauge32:
    case kAsnTimeTicks: return b->value.asnValue.unsignedNumber;
    default: return 0;
  }
}

int FindDefaultRow(int row, const SnmpVarBind* b, void* context) {
  auto* search = static_cast<DefaultRouteSearch*>(context);
  if (FirstFourBytes(b) != 0) return 0;
  search->row = row;
  return 1;
}

// The 0.0.0.0 row is the default route only with mask 0.0.0.0: a VPN's
// 0.0.0.0/1 starts there too.
int CheckDefaultMask(int row, const SnmpVarBind* b, void* context) {
  auto* search = static_cast<DefaultRouteSearch*>(context);
  if (row != search->row) return 0;
  if (FirstFourBytes(b) != 0) search->row = -1;
  return 1;
}

int TakeNextHop(int row, const SnmpVarBind* b, void* context) {
  auto* search = static_cast<DefaultRouteSearch*>(context);
  if (row != search->row) return 0;
  search->nextHop = FirstFourBytes(b);
  return 1;
}

int TakeInterfaceIndex(int row, const SnmpVarBind* b, void* context) {
  auto* search = static_cast<DefaultRouteSearch*>(context);
  if (row != search->row) return 0;
  search->interfaceIndex = static_cast<int32_t>(NumberOf(b));
  return 1;
}

}  // namespace

int MibWalkRouteColumn(MibAccess& mib, uint32_t column, void* context, MibRouteRowCallback callback) {
  MibWalk walk(mib, kIpRouteEntryPrefix);
  uint32_t previousColumn = 1;
  int row = 0;
  for (;;) {
    if (!walk.Next()) return 0;
    if (walk.Length() < 9 || !walk.Under(kIpRouteEntryPrefix)) return 1;
    const uint32_t c = walk.Column();
    if (c != previousColumn) {
      row = 0;
      previousColumn = c;
    }
    if (c == column && callback && callback(row, &walk.Binding(), context)) return 1;
    ++row;
  }
}

int MibFindDefaultGateway(MibAccess& mib, InterfaceEntry* interfaces, int count) {
  DefaultRouteSearch search{-1, 0, -1, interfaces};
  MibWalkRouteColumn(mib, kIpRouteDest, &search, FindDefaultRow);
  if (search.row != -1) MibWalkRouteColumn(mib, kIpRouteMask, &search, CheckDefaultMask);
  if (search.row == -1) return 0;
  MibWalkRouteColumn(mib, kIpRouteNextHop, &search, TakeNextHop);
  MibWalkRouteColumn(mib, kIpRouteIfIndex, &search, TakeInterfaceIndex);
  if (search.interfaceIndex == -1) return 0;
  for (int i = 0; i < count; ++i) {
    if (interfaces[i].interfaceIndex == search.interfaceIndex) {
      interfaces[i].address.defaultGateway = search.nextHop;
      break;
    }
  }
  return 1;
}
