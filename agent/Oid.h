#pragma once
// Object identifiers inside the agent: plain vectors compared in MIB
// (lexicographic) order.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

using Oid = std::vector<uint32_t>;
using OidView = std::span<const uint32_t>;

inline int CompareOid(OidView a, OidView b) {
  const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  if (ia == a.end()) return ib == b.end() ? 0 : -1;
  if (ib == b.end()) return 1;
  return *ia < *ib ? -1 : 1;
}

inline bool OidStartsWith(OidView name, OidView prefix) {
  return name.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), name.begin());
}

inline Oid OidJoin(OidView head, std::initializer_list<uint32_t> tail) {
  Oid out(head.begin(), head.end());
  out.insert(out.end(), tail);
  return out;
}

// mib-2 and the groups the agent serves.
inline const Oid kMib2 = {1, 3, 6, 1, 2, 1};
inline const Oid kInterfacesGroup = OidJoin(kMib2, {2});
inline const Oid kIfEntry = OidJoin(kMib2, {2, 2, 1});
inline const Oid kIpGroup = OidJoin(kMib2, {4});
inline const Oid kIpAddrEntry = OidJoin(kMib2, {4, 20, 1});
inline const Oid kIpRouteEntry = OidJoin(kMib2, {4, 21, 1});
inline const Oid kTcpGroup = OidJoin(kMib2, {6});
inline const Oid kTcpConnEntry = OidJoin(kMib2, {6, 13, 1});
inline const Oid kUdpGroup = OidJoin(kMib2, {7});
