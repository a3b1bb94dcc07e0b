#pragma once
// The kernel seen through rtnetlink (libnl-route-3) and /proc/net.

#include <memory>

#include "agent/KernelRows.h"

std::unique_ptr<Kernel> MakeLinuxKernel();
