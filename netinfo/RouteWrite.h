#pragma once
// Writing ipRouteTable rows: a route is addressed by its destination.
// Addresses are 32-bit values in network byte order.

#include <cstdint>

#include "netinfo/MibAccess.h"

// Creates or overwrites the destination's row: 1 when the agent accepted it.
int MibAddRoute(MibAccess& mib, uint32_t destination, uint32_t mask, uint32_t nextHop);
// Invalidates the destination's row (GET of its type, then SET to 2):
// 1 when both requests were accepted.
int MibDeleteRoute(MibAccess& mib, uint32_t destination);
