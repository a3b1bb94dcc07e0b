#pragma once
// Reading ipRouteTable: a walk over one column, and the default gateway.

#include <cstdint>

#include "agent/SnmpTypes.h"
#include "netinfo/InterfaceEntry.h"
#include "netinfo/MibAccess.h"

// Called for each row of the requested column; non-zero stops the walk.
using MibRouteRowCallback = int (*)(int row, const SnmpVarBind* binding, void* context);

// 1 when the walk reached the end of the table or the callback stopped it,
// 0 when a query failed. A null callback makes a plain pass over the table.
int MibWalkRouteColumn(MibAccess& mib, uint32_t column, void* context, MibRouteRowCallback callback);

// The working record of the default gateway search.
struct DefaultRouteSearch {
  int32_t row;
  uint32_t nextHop;  // network byte order
  int32_t interfaceIndex;
  InterfaceEntry* interfaces;
};

// Writes the default route's next hop into the address part of the interface
// that carries it. 1 when there is a default route (even one whose interface
// matches no record), 0 when there is none.
int MibFindDefaultGateway(MibAccess& mib, InterfaceEntry* interfaces, int count);
