#pragma once
// What the user is told when the settings store fails.

#include <string>

#include "platform/registry/StoreFault.h"

// At the start: the stored settings could not be read from the file at path,
// so the run keeps its defaults and leaves the file alone.
std::string StoreLoadFaultText(StoreFault fault, const std::string& path);

// A save of the settings or the daily counters did not go in.
std::string StoreSaveFaultText(StoreFault fault, const std::string& path);
