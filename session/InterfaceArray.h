#pragma once
// The main window's interface array, and each worker's copy of it.

#include <vector>

#include "netinfo/InterfaceEntry.h"
#include "netinfo/MibAccess.h"

// Counts the interfaces and reads the table into the array. The array is
// made anew, zero-filled, only when the count changed, so that a refresh of
// the same table keeps the readouts' previous samples and the address parts.
void RefreshInterfaceArray(MibAccess& mib, std::vector<InterfaceEntry>& interfaces);
