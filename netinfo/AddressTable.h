#pragma once
// The IPv4 address of each interface, from ipAddrTable.

#include "netinfo/InterfaceEntry.h"
#include "netinfo/MibAccess.h"

// Copies each address row into the address part of the interface that owns
// it (the last row wins); a copied part has its default gateway cleared.
// 1 when the walk ended normally, 0 when a query failed (nothing written then).
int MibReadAddresses(MibAccess& mib, InterfaceEntry* interfaces, int count);
