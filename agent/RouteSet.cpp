#include "agent/RouteSet.h"

#include <arpa/inet.h>
#include <linux/rtnetlink.h>

#include <cstring>
#include <optional>

#include "agent/MibCells.h"
#include "agent/MibTables.h"
#include "agent/RouteChanges.h"
#include "agent/RouteColumns.h"
#include "agent/SnmpTypes.h"

namespace {

// ipRouteEntry.column.d1.d2.d3.d4: the column, then the destination's octets.
constexpr std::size_t kColumnAt = 9;
constexpr std::size_t kDestinationAt = 10;
constexpr std::size_t kRouteNameLength = kDestinationAt + 4;

// What the bindings of one destination ask of its row.
struct RowWrite {
  uint32_t destination = 0;  // network byte order
  int32_t firstBinding = 0;  // 1-based: the binding that answers for the row
  std::optional<uint32_t> dest, mask, nextHop;
  std::optional<int32_t> ifIndex, metric1, type;
};

// The main table as the SET found it.
struct RouteTableState {
  std::vector<RouteRow> routes;
  std::vector<AddressRow> addresses;
};

SetResult Fail(int32_t status, int32_t index) { return {status, index}; }
bool Failed(const SetResult& result) { return result.errorStatus != kSnmpNoError; }

bool AddressValue(const MibValue& value, uint32_t& out) {
  if (value.tag != kAsnIpAddress || value.bytes.size() != 4) return false;
  std::memcpy(&out, value.bytes.data(), 4);
  return true;
}

bool IntegerValue(const MibValue& value, int32_t& out) {
  if (value.tag != kAsnInteger) return false;
  out = static_cast<int32_t>(value.number);
  return true;
}

// Prefix length of a contiguous mask, or -1.
int PrefixOfMask(uint32_t networkOrder) {
  const uint32_t mask = ntohl(networkOrder);
  const uint32_t inverted = ~mask;
  if ((inverted & (inverted + 1)) != 0) return -1;
  return __builtin_popcount(mask);
}

// The destination a binding's name gives, or none when it names no row.
std::optional<uint32_t> DestinationOf(const Oid& name) {
  if (name.size() != kRouteNameLength || !OidStartsWith(name, kIpRouteEntry)) return std::nullopt;
  uint8_t octets[4];
  for (std::size_t k = 0; k < 4; ++k) {
    if (name[kDestinationAt + k] > 255) return std::nullopt;
    octets[k] = static_cast<uint8_t>(name[kDestinationAt + k]);
  }
  uint32_t destination;
  std::memcpy(&destination, octets, 4);
  return destination;
}

RowWrite& RowOf(std::vector<RowWrite>& rows, uint32_t destination, int32_t binding) {
  for (auto& row : rows) {
    if (row.destination == destination) return row;
  }
  return rows.emplace_back(RowWrite{destination, binding, {}, {}, {}, {}, {}, {}});
}

// Takes one binding's value into its row.
SetResult TakeColumn(RowWrite& row, uint32_t column, const MibValue& value, int32_t binding) {
  uint32_t address = 0;
  int32_t number = 0;
  bool typed = true;
  switch (column) {
    case kIpRouteDest: typed = AddressValue(value, address); row.dest = address; break;
    case kIpRouteIfIndex: typed = IntegerValue(value, number); row.ifIndex = number; break;
    case kIpRouteMetric1: typed = IntegerValue(value, number); row.metric1 = number; break;
    case kIpRouteMetric2:
    case kIpRouteMetric3:
    case kIpRouteMetric4:
    case kIpRouteMetric5: typed = IntegerValue(value, number); break;  // the kernel has one metric
    case kIpRouteNextHop: typed = AddressValue(value, address); row.nextHop = address; break;
    case kIpRouteType: typed = IntegerValue(value, number); row.type = number; break;
    case kIpRouteMask: typed = AddressValue(value, address); row.mask = address; break;
    default: return Fail(kSnmpNotWritable, binding);
  }
  return typed ? SetResult{} : Fail(kSnmpBadValue, binding);
}

// The bindings sorted into one write per destination row, in the order of
// each row's first binding; every name, column and value type checked.
SetResult GroupBindingsByRow(const std::vector<std::pair<Oid, MibValue>>& bindings, std::vector<RowWrite>& rows) {
  for (std::size_t i = 0; i < bindings.size(); ++i) {
    const auto& [name, value] = bindings[i];
    const int32_t binding = static_cast<int32_t>(i + 1);
    const std::optional<uint32_t> destination = DestinationOf(name);
    if (!destination) return Fail(kSnmpNoSuchName, binding);
    RowWrite& row = RowOf(rows, *destination, binding);
    if (const SetResult taken = TakeColumn(row, name[kColumnAt], value, binding); Failed(taken)) return taken;
  }
  return {};
}

// Where a made route leads: a next hop that is one of our own addresses means
// "on that interface"; another one is a gateway; without one, the interface.
bool SetRouteTarget(uint32_t nextHop, int32_t ifIndex, const std::vector<AddressRow>& addresses, RouteRow& route) {
  const AddressRow* own = nullptr;
  for (const auto& address : addresses) {
    if (nextHop && address.address == nextHop) own = &address;
  }
  if (own) {
    route.interfaceIndex = own->interfaceIndex;
    route.preferredSource = own->address;
  } else if (nextHop) {
    route.gateway = nextHop;
    route.interfaceIndex = ifIndex > 0 ? ifIndex : 0;
  } else if (ifIndex > 0) {
    route.interfaceIndex = ifIndex;
  } else {
    return false;
  }
  route.scope = route.gateway ? RT_SCOPE_UNIVERSE : RT_SCOPE_LINK;
  return true;
}

// The route a row's write makes; what the write leaves out comes from the
// row's current route, or from the defaults of a new one. A new next hop
// brings its own interface: the old one may not reach it.
SetResult PlanRoute(const RowWrite& row, const RouteRow* existing, const std::vector<AddressRow>& addresses,
                    RouteRow& route) {
  const SetResult badValue = Fail(kSnmpBadValue, row.firstBinding);
  if (row.dest && *row.dest != row.destination) return badValue;
  route.destination = row.destination;
  route.protocol = RTPROT_STATIC;
  if (row.mask) {
    const int prefix = PrefixOfMask(*row.mask);
    if (prefix < 0) return badValue;
    route.prefixLength = static_cast<uint32_t>(prefix);
  } else {
    route.prefixLength = existing ? existing->prefixLength : (row.destination == 0 ? 0 : 32);
  }
  if ((row.destination & ~MaskOfPrefix(route.prefixLength)) != 0) return badValue;
  const int32_t metric = row.metric1.value_or(existing ? static_cast<int32_t>(existing->priority) : 0);
  route.priority = metric > 0 ? static_cast<uint32_t>(metric) : 0;
  const bool keepsTarget = existing && !row.nextHop;
  const int32_t ifIndex = row.ifIndex.value_or(keepsTarget ? existing->interfaceIndex : 0);
  const uint32_t nextHop = row.nextHop.value_or(existing ? existing->gateway : 0);
  if (!SetRouteTarget(nextHop, ifIndex, addresses, route)) return badValue;
  // A row shows one path; a write that names none keeps every path it had.
  if (keepsTarget && !row.ifIndex) route.nextHops = existing->nextHops;
  return {};
}

// The kernel replaces a route of the same destination, prefix, tos and priority.
bool ReplacedBy(const RouteRow& old, const RouteRow& made) {
  return old.destination == made.destination && old.prefixLength == made.prefixLength && old.tos == made.tos &&
         old.priority == made.priority;
}

RouteChange Adding(const RouteRow& made, const std::vector<RouteRow>& routes, int32_t binding) {
  for (const auto& old : routes) {
    if (ReplacedBy(old, made)) return {{RouteStep::Kind::kAdd, made}, {RouteStep::Kind::kAdd, old}, binding};
  }
  return {{RouteStep::Kind::kAdd, made}, {RouteStep::Kind::kDelete, made}, binding};
}

RouteChange Deleting(const RouteRow& old, int32_t binding) {
  return {{RouteStep::Kind::kDelete, old}, {RouteStep::Kind::kAdd, old}, binding};
}

// The made route takes the row's place: the row's former route goes once
// the made one is in, so that the destination is never without a route.
// Other routes that start at the destination (other prefixes, other
// metrics) are not the row's and stay. The kernel's own route to the network
// of one of our addresses stays too: a gateway on that network is reachable
// to later changes only through it.
void PlanRowMaking(const RowWrite& row, const RouteRow& made, const RouteRow* former,
                   const std::vector<RouteRow>& routes, std::vector<RouteChange>& changes) {
  changes.push_back(Adding(made, routes, row.firstBinding));
  if (former && !ReplacedBy(*former, made) && former->protocol != RTPROT_KERNEL) {
    changes.push_back(Deleting(*former, row.firstBinding));
  }
}

// The row's route: with a mask, the route of that prefix; else the row the
// table shows for the destination.
bool FindRowRoute(const RowWrite& row, const std::vector<RouteRow>& routes, RouteRow& route) {
  if (row.mask) {
    const int prefix = PrefixOfMask(*row.mask);
    return prefix >= 0 && FindRouteOfPrefix(routes, row.destination, static_cast<uint32_t>(prefix), route);
  }
  return FindRouteRow(routes, row.destination, route);
}

// What one row's write does: delete the row's route (ipRouteType invalid) or
// make one. A missing type keeps the row's kind.
SetResult PlanRow(const RowWrite& row, const RouteTableState& table, std::vector<RouteChange>& changes) {
  RouteRow existing;
  const bool exists = FindRowRoute(row, table.routes, existing);
  const int32_t type =
      row.type.value_or(exists && !existing.gateway ? kIpRouteTypeDirect : kIpRouteTypeIndirect);
  if (type < kIpRouteTypeOther || type > kIpRouteTypeIndirect) return Fail(kSnmpBadValue, row.firstBinding);
  if (type == kIpRouteTypeInvalid) {
    if (!exists) return Fail(kSnmpNoSuchName, row.firstBinding);
    changes.push_back(Deleting(existing, row.firstBinding));
    return {};
  }
  RouteRow made;
  if (const SetResult planned = PlanRoute(row, exists ? &existing : nullptr, table.addresses, made);
      Failed(planned)) {
    return planned;
  }
  PlanRowMaking(row, made, exists ? &existing : nullptr, table.routes, changes);
  return {};
}

}  // namespace

SetResult ApplyRouteSet(Kernel& kernel, const std::vector<std::pair<Oid, MibValue>>& bindings) {
  std::vector<RowWrite> rows;
  if (const SetResult grouped = GroupBindingsByRow(bindings, rows); Failed(grouped)) return grouped;

  RouteTableState table;
  if (!kernel.ReadRoutes(table.routes) || !kernel.ReadAddresses(table.addresses)) return Fail(kSnmpGenErr, 1);

  std::vector<RouteChange> changes;
  for (const auto& row : rows) {
    if (const SetResult planned = PlanRow(row, table, changes); Failed(planned)) return planned;
  }
  const int32_t refused = ApplyRouteChanges(kernel, changes);
  return refused ? Fail(kSnmpGenErr, refused) : SetResult{};
}
