#pragma once
// What each column of the served tables holds, and how a row is indexed.

#include <cstdint>

#include "agent/KernelRows.h"
#include "agent/MibValue.h"
#include "agent/Oid.h"

MibValue InterfaceCell(const LinkRow& row, uint32_t column);
Oid InterfaceIndex(const LinkRow& row);

MibValue AddressCell(const AddressRow& row, uint32_t column);
Oid AddressIndex(const AddressRow& row);

// An ipRouteTable row: its route, and the next hop as the table shows it
// (for a direct route, our own address on that interface).
struct RouteRowView {
  RouteRow route;
  uint32_t nextHop = 0;
};
MibValue RouteCell(const RouteRowView& row, uint32_t column);
Oid RouteIndex(const RouteRowView& row);

MibValue TcpCell(const TcpRow& row, uint32_t column);
Oid TcpIndex(const TcpRow& row);

uint32_t MaskOfPrefix(uint32_t prefixLength);  // network byte order
int32_t MibTcpState(uint32_t linuxState);
