#pragma once
// One GETNEXT walk: a single binding that the agent moves along the tree.
// Sub-identifiers are numbered from 1, as the walk rules count them.

#include <cstdint>
#include <initializer_list>

#include "agent/SnmpTypes.h"
#include "netinfo/MibAccess.h"

class MibWalk {
 public:
  MibWalk(MibAccess& mib, std::initializer_list<uint32_t> start);
  ~MibWalk();
  MibWalk(const MibWalk&) = delete;
  MibWalk& operator=(const MibWalk&) = delete;

  // False when the query failed (or the name could not be built).
  bool Next();

  uint32_t Length() const { return binding_.name.idLength; }
  uint32_t SubId(uint32_t position) const;  // 0 past the end
  uint32_t Column() const { return SubId(10); }
  // Whether the first sub-identifiers equal these.
  bool Under(std::initializer_list<uint32_t> prefix) const;

  const SnmpVarBind& Binding() const { return binding_; }
  // INTEGER, Counter, Gauge and TimeTicks as 32 bits; other tags give 0.
  uint32_t Number() const;
  // An address as the first four bytes of a string value, in stored order.
  uint32_t Ipv4() const;

 private:
  MibAccess& mib_;
  SnmpVarBind binding_{};
  bool ready_ = false;
};

// Entry prefixes of the tables the walks read.
inline constexpr std::initializer_list<uint32_t> kIfEntryPrefix = {1, 3, 6, 1, 2, 1, 2, 2, 1};
inline constexpr std::initializer_list<uint32_t> kIpAddrEntryPrefix = {1, 3, 6, 1, 2, 1, 4, 20, 1};
inline constexpr std::initializer_list<uint32_t> kIpRouteEntryPrefix = {1, 3, 6, 1, 2, 1, 4, 21, 1};
