#include "netinfo/TcpConnections.h"

#include <new>

#include "netinfo/MibWalk.h"

namespace {
constexpr std::initializer_list<uint32_t> kTcpConnStateColumn = {1, 3, 6, 1, 2, 1, 6, 13, 1, 1};
}

TcpConnectionList::~TcpConnectionList() { MibFreeTcpConnections(this); }

void MibFreeTcpConnections(TcpConnectionList* list) {
  TcpConnection* node = list->sentinel.next;
  while (node != &list->sentinel) {
    TcpConnection* next = node->next;
    delete node;
    node = next;
  }
  list->sentinel.previous = &list->sentinel;
  list->sentinel.next = &list->sentinel;
}

int MibReadTcpConnections(MibAccess& mib, TcpConnectionList* list) {
  // Nodes a caller left behind would be lost by emptying the links alone.
  MibFreeTcpConnections(list);
  TcpConnection* const sentinel = &list->sentinel;
  TcpConnection* cursor = sentinel;
  uint32_t previousColumn = 1;
  MibWalk walk(mib, kTcpConnStateColumn);
  for (;;) {
    if (!walk.Next()) return 0;
    if (walk.Length() < 10) return 1;
    const uint32_t column = walk.Column();
    if (column != previousColumn) {
      cursor = sentinel->next;
      previousColumn = column;
    }
    if (column == 1) {
      auto* node = new (std::nothrow) TcpConnection{cursor, cursor->next, 0, 0, 0, 0, 0};
      if (!node) return 0;
      cursor->next->previous = node;
      cursor->next = node;
      node->state = static_cast<int32_t>(walk.Number());
      cursor = node;
      continue;
    }
    if (cursor == sentinel) continue;  // more rows than nodes: the table grew
    switch (column) {
      case 2: cursor->localAddress = walk.Ipv4(); break;
      case 3: cursor->localPort = walk.Number(); break;
      case 4: cursor->remoteAddress = walk.Ipv4(); break;
      case 5: cursor->remotePort = walk.Number(); break;
      default: continue;  // the TCP group's objects after the table
    }
    cursor = cursor->next;
  }
}
