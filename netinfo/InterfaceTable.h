#pragma once
// The interface table (ifTable) read into the caller's array of records.

#include "netinfo/InterfaceEntry.h"
#include "netinfo/MibAccess.h"

// Number of rows; 0 when a query fails.
int MibCountInterfaces(MibAccess& mib);
// Rewrites the MIB columns of up to capacity zero-filled-at-creation records;
// the previous-octets fields and the address part are left alone.
// 1 when the walk reached the end of the table, 0 when a query failed.
int MibReadInterfaces(MibAccess& mib, InterfaceEntry* interfaces, int capacity);
