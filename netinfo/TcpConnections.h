#pragma once
// The TCP connection table (tcpConnTable) as a list of heap nodes around a
// sentinel, in the agent's row order.

#include <cstdint>

#include "netinfo/MibAccess.h"

struct TcpConnection {
  TcpConnection* previous;
  TcpConnection* next;
  int32_t state;           // MIB-II tcpConnState: 5 is established
  uint32_t localAddress;   // network byte order
  uint32_t localPort;
  uint32_t remoteAddress;  // network byte order
  uint32_t remotePort;
};

// Empty when the sentinel's next link points at the sentinel. The list owns
// its nodes; it cannot be copied, since the sentinel points at itself.
struct TcpConnectionList {
  TcpConnection sentinel{&sentinel, &sentinel, 0, 0, 0, 0, 0};

  TcpConnectionList() = default;
  ~TcpConnectionList();
  TcpConnectionList(const TcpConnectionList&) = delete;
  TcpConnectionList& operator=(const TcpConnectionList&) = delete;

  bool Empty() const { return sentinel.next == &sentinel; }
  TcpConnection* First() { return sentinel.next; }
  const TcpConnection* End() const { return &sentinel; }
};

// Reads the table into the list. 1 when the walk ended normally, 0 when a
// query failed or a node could not be made (the nodes read so far stay).
int MibReadTcpConnections(MibAccess& mib, TcpConnectionList* list);
// Frees every node and leaves the list empty.
void MibFreeTcpConnections(TcpConnectionList* list);
