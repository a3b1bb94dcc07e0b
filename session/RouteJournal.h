#pragma once
// The record of the routes a session has made, kept in the store (key
// Software\Orvandile\Routes, value Journal) and written before each route
// goes into the kernel: whatever way the session ends, a crash of the
// program included, what the session added is known and can be taken away
// exactly. The session never removes or replaces a route of anyone else, so
// nothing else needs putting back.

#include <cstdint>
#include <string>
#include <vector>

#include "netinfo/RouteWriter.h"

inline constexpr const char* kRouteJournalKey = "Software\\Orvandile\\Routes";
inline constexpr const char* kRouteJournalValue = "Journal";

struct RouteJournalEntries {
  int32_t adapterInterface = 0;  // the AOL adapter the session's lead went through
  std::vector<SessionRoute> routes;
  bool operator==(const RouteJournalEntries&) const = default;
};

// The journal's text: one line per route, "route DEST/PREFIX GATEWAY IFINDEX
// METRIC SOURCE", after "adapter IFINDEX". Lines that do not read as such
// are dropped: a route the text cannot name is one the session cannot take
// away either.
std::string JournalText(const RouteJournalEntries& entries);
RouteJournalEntries ParseJournal(const std::string& text);

class RouteJournal {
 public:
  // Takes what the store holds.
  RouteJournal();

  const RouteJournalEntries& Entries() const { return entries_; }
  bool Empty() const { return entries_.routes.empty(); }

  // Each change is in the store when these return true; a list goes in one
  // write, so that a plan costs the store one transaction, not one a route.
  bool SetAdapter(int32_t interfaceIndex);
  bool Add(const std::vector<SessionRoute>& routes);
  bool Remove(const std::vector<SessionRoute>& routes);
  bool Add(const SessionRoute& route) { return Add(std::vector<SessionRoute>{route}); }
  bool Remove(const SessionRoute& route) { return Remove(std::vector<SessionRoute>{route}); }

 private:
  bool Store();

  RouteJournalEntries entries_;
};
