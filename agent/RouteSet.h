#pragma once
// SET on ipRouteTable: the bindings of each destination make, replace or
// (ipRouteType 2) delete that destination's route in the main table.

#include <cstdint>
#include <utility>
#include <vector>

#include "agent/KernelRows.h"
#include "agent/MibValue.h"
#include "agent/Oid.h"

struct SetResult {
  int32_t errorStatus = 0;
  int32_t errorIndex = 0;  // 1-based binding, 0 when none
};

// Checks every binding before it changes anything; the kernel's answer to
// each change then decides the result. When the kernel refuses a change,
// those already made, of every row, are taken back.
SetResult ApplyRouteSet(Kernel& kernel, const std::vector<std::pair<Oid, MibValue>>& bindings);
