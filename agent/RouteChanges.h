#pragma once
// The changes one SET makes to the kernel's main table, each with the change
// that takes it back, so that a SET the kernel refuses part of changes nothing.

#include <cstdint>
#include <vector>

#include "agent/KernelRows.h"

struct RouteStep {
  enum class Kind { kAdd, kDelete };
  Kind kind = Kind::kAdd;
  RouteRow route;
};

struct RouteChange {
  RouteStep step;
  RouteStep undo;
  int32_t binding = 0;  // 1-based: the binding that answers for the change
};

// Makes the changes in order. When the kernel refuses one, those already
// made are taken back, last first, and the refused change's binding is the
// result; 0 when all were made.
int32_t ApplyRouteChanges(Kernel& kernel, const std::vector<RouteChange>& changes);
