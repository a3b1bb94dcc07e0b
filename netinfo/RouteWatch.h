#pragma once
// The kernel's notifications of route, address and link changes (rtnetlink
// multicast groups, which need no power), so that the session hears a DHCP
// client or a network manager take its lead back without polling. Links and
// addresses are heard too: IPv4 routes that go with a link or an address go
// without a route notification of their own.

#include "platform/UniqueFd.h"

class RouteWatch {
 public:
  // Subscribed at once; Valid() is false when the socket could not be made.
  RouteWatch();
  bool Valid() const { return socket_.Valid(); }
  // For a socket notifier: readable when notifications wait.
  int Descriptor() const { return socket_.Get(); }

  // Reads every notification waiting, without blocking. True when one of
  // them may concern the session's routes (an IPv4 route of any table, a
  // rule, an address, a link), or when the kernel dropped some (the socket
  // overran): then anything may have changed.
  bool Drain();

 private:
  UniqueFd socket_;
};

// The decision of Drain on one buffer of messages, for tests and the fuzzer.
bool NotificationsConcernRoutes(const unsigned char* data, long length);
