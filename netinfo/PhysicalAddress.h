#pragma once
// Text forms of an adapter's physical address, from its first six bytes.

#include <string>

#include "netinfo/InterfaceEntry.h"

// "00-50-BA-12-34-56", as the adapter list shows it.
std::string PhysicalAddressText(const InterfaceEntry& entry);
// "0050BA123456", as the user-agent text carries it.
std::string PhysicalAddressDigits(const InterfaceEntry& entry);
