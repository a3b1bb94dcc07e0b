#pragma once
// One cell's value as the agent computes it, before it is copied into a binding.

#include <cstdint>
#include <cstring>
#include <string>

#include "agent/SnmpTypes.h"

struct MibValue {
  uint8_t tag = kAsnNull;
  uint32_t number = 0;  // INTEGER (as its bit pattern), Counter32, Gauge32, TimeTicks
  std::string bytes;    // the string-like tags

  static MibValue Integer(int32_t v) { return {kAsnInteger, static_cast<uint32_t>(v), {}}; }
  static MibValue Counter(uint64_t v) { return {kAsnCounter32, static_cast<uint32_t>(v), {}}; }
  static MibValue Gauge(uint32_t v) { return {kAsnGauge32, v, {}}; }
  static MibValue Ticks(uint32_t v) { return {kAsnTimeTicks, v, {}}; }
  static MibValue Octets(std::string v) { return {kAsnOctetString, 0, std::move(v)}; }
  // An IPv4 address held in network byte order: its four bytes as stored.
  static MibValue IpAddress(uint32_t networkOrder) {
    std::string b(4, '\0');
    std::memcpy(b.data(), &networkOrder, 4);
    return {kAsnIpAddress, 0, std::move(b)};
  }
  // The null object identifier 0.0 (ifSpecific, ipRouteInfo).
  static MibValue NullObject() { return {kAsnObjectId, 0, {}}; }
};
