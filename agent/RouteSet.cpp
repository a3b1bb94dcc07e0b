#include "agent/RouteSet.h"

#include <arpa/inet.h>

#include <cstring>
#include <optional>

#include "agent/MibCells.h"
#include "agent/MibTables.h"
#include "agent/SnmpTypes.h"

namespace {

constexpr std::size_t kRouteNameLength = 14;  // ipRouteEntry, column, four octets

struct RowWrite {
  uint32_t destination = 0;
  int32_t firstBinding = 0;  // 1-based
  std::optional<uint32_t> dest, mask, nextHop;
  std::optional<int32_t> ifIndex, metric1, type;
};

bool AddressValue(const MibValue& v, uint32_t& out) {
  if (v.tag != kAsnIpAddress || v.bytes.size() < 4) return false;
  std::memcpy(&out, v.bytes.data(), 4);
  return true;
}

bool IntegerValue(const MibValue& v, int32_t& out) {
  if (v.tag != kAsnInteger) return false;
  out = static_cast<int32_t>(v.number);
  return true;
}

// Prefix length of a contiguous mask, or -1.
int PrefixOfMask(uint32_t networkOrder) {
  const uint32_t m = ntohl(networkOrder);
  const uint32_t inverted = ~m;
  if ((inverted & (inverted + 1)) != 0) return -1;
  return __builtin_popcount(m);
}

SetResult Fail(int32_t status, int32_t index) { return {status, index}; }

}  // namespace

SetResult ApplyRouteSet(Kernel& kernel, const std::vector<std::pair<Oid, MibValue>>& bindings) {
  std::vector<RowWrite> rows;
  for (std::size_t i = 0; i < bindings.size(); ++i) {
    const auto& [name, value] = bindings[i];
    const int32_t index = static_cast<int32_t>(i + 1);
    if (name.size() != kRouteNameLength || !OidStartsWith(name, kIpRouteEntry)) {
      return Fail(kSnmpNoSuchName, index);
    }
    uint8_t octets[4];
    for (int k = 0; k < 4; ++k) {
      if (name[10 + k] > 255) return Fail(kSnmpNoSuchName, index);
      octets[k] = static_cast<uint8_t>(name[10 + k]);
    }
    uint32_t destination;
    std::memcpy(&destination, octets, 4);
    RowWrite* row = nullptr;
    for (auto& r : rows) {
      if (r.destination == destination) row = &r;
    }
    if (!row) {
      rows.push_back({destination, index, {}, {}, {}, {}, {}, {}});
      row = &rows.back();
    }
    uint32_t address = 0;
    int32_t number = 0;
    bool typed = true;
    switch (name[9]) {
      case 1: typed = AddressValue(value, address); row->dest = address; break;
      case 2: typed = IntegerValue(value, number); row->ifIndex = number; break;
      case 3: typed = IntegerValue(value, number); row->metric1 = number; break;
      case 4:
      case 5:
      case 6:
      case 12: typed = IntegerValue(value, number); break;  // other metrics: not used here
      case 7: typed = AddressValue(value, address); row->nextHop = address; break;
      case 8: typed = IntegerValue(value, number); row->type = number; break;
      case 11: typed = AddressValue(value, address); row->mask = address; break;
      default: return Fail(kSnmpNotWritable, index);
    }
    if (!typed) return Fail(kSnmpBadValue, index);
  }

  std::vector<RouteRow> routes;
  std::vector<AddressRow> addresses;
  if (!kernel.ReadRoutes(routes) || !kernel.ReadAddresses(addresses)) return Fail(kSnmpGenErr, 1);

  struct Change {
    bool remove;
    RouteRow existing;
    RouteRequest request;
    int32_t binding;
  };
  std::vector<Change> changes;
  for (const auto& w : rows) {
    RouteRow existing;
    const bool exists = FindRouteRow(routes, w.destination, existing);
    const int32_t type = w.type.value_or(exists && !existing.gateway ? 3 : 4);
    if (type < 1 || type > 4) return Fail(kSnmpBadValue, w.firstBinding);
    if (type == 2) {
      if (!exists) return Fail(kSnmpNoSuchName, w.firstBinding);
      changes.push_back({true, existing, {}, w.firstBinding});
      continue;
    }
    if (w.dest && *w.dest != w.destination) return Fail(kSnmpBadValue, w.firstBinding);
    RouteRequest req;
    req.destination = w.destination;
    if (w.mask) {
      const int prefix = PrefixOfMask(*w.mask);
      if (prefix < 0) return Fail(kSnmpBadValue, w.firstBinding);
      req.prefixLength = static_cast<uint32_t>(prefix);
    } else {
      req.prefixLength = exists ? existing.prefixLength : (w.destination == 0 ? 0 : 32);
    }
    if ((w.destination & ~MaskOfPrefix(req.prefixLength)) != 0) return Fail(kSnmpBadValue, w.firstBinding);
    const int32_t metric = w.metric1.value_or(exists ? static_cast<int32_t>(existing.priority) : 0);
    req.priority = metric > 0 ? static_cast<uint32_t>(metric) : 0;
    int32_t ifIndex = w.ifIndex.value_or(exists ? existing.interfaceIndex : 0);
    uint32_t nextHop = 0;
    if (w.nextHop) {
      nextHop = *w.nextHop;
    } else if (exists) {
      nextHop = existing.gateway;
    }
    // A next hop that is one of our own addresses means "on that interface".
    const AddressRow* own = nullptr;
    for (const auto& a : addresses) {
      if (nextHop && a.address == nextHop) own = &a;
    }
    if (own) {
      req.interfaceIndex = own->interfaceIndex;
      req.preferredSource = own->address;
    } else if (nextHop) {
      req.gateway = nextHop;
      req.interfaceIndex = ifIndex > 0 ? ifIndex : 0;
    } else if (ifIndex > 0) {
      req.interfaceIndex = ifIndex;
    } else {
      return Fail(kSnmpBadValue, w.firstBinding);
    }
    changes.push_back({false, {}, req, w.firstBinding});
  }

  for (const auto& c : changes) {
    const bool done = c.remove ? kernel.DeleteRoute(c.existing) : kernel.AddRoute(c.request);
    if (!done) return Fail(kSnmpGenErr, c.binding);
  }
  return {};
}
