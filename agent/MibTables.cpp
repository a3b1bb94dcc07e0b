#include "agent/MibTables.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <numeric>

#include "agent/MibCells.h"
#include "agent/RouteColumns.h"

namespace {

// Rows of one table kept with their indexes, sorted and without duplicates.
template <class Row>
class RowTable : public TableData {
 public:
  using IndexFn = Oid (*)(const Row&);
  using CellFn = MibValue (*)(const Row&, uint32_t column);

  RowTable(std::vector<Row> rows, IndexFn index, CellFn cell) : cell_(cell) {
    std::vector<std::pair<Oid, Row>> keyed;
    keyed.reserve(rows.size());
    for (auto& r : rows) keyed.emplace_back(index(r), std::move(r));
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return CompareOid(a.first, b.first) < 0; });
    for (auto& [k, r] : keyed) {
      if (!indexes_.empty() && indexes_.back() == k) continue;  // first one wins
      indexes_.push_back(std::move(k));
      rows_.push_back(std::move(r));
    }
  }
  std::size_t RowCount() const override { return rows_.size(); }
  OidView RowIndex(std::size_t row) const override { return indexes_[row]; }
  MibValue Cell(std::size_t row, uint32_t column) const override { return cell_(rows_[row], column); }

 private:
  std::vector<Row> rows_;
  std::vector<Oid> indexes_;
  CellFn cell_;
};

// A scalar group: one row, index 0, a value per column.
class ScalarTable : public TableData {
 public:
  explicit ScalarTable(std::vector<std::pair<uint32_t, MibValue>> values) : values_(std::move(values)) {}
  std::size_t RowCount() const override { return 1; }
  OidView RowIndex(std::size_t) const override { return zero_; }
  MibValue Cell(std::size_t, uint32_t column) const override {
    for (const auto& [c, v] : values_) {
      if (c == column) return v;
    }
    return {};
  }

 private:
  std::vector<std::pair<uint32_t, MibValue>> values_;
  Oid zero_{0};
};

// ---- scalars from /proc/net/snmp ----

enum class Kind { kInteger, kCounter, kGauge };
struct ScalarField {
  uint32_t column;
  const char* name;
  Kind kind;
};

std::unique_ptr<TableData> LoadScalars(Kernel& kernel, const char* group,
                                       const std::vector<ScalarField>& fields) {
  SnmpCounters counters;
  if (!kernel.ReadCounters(group, counters)) return nullptr;
  std::vector<std::pair<uint32_t, MibValue>> values;
  for (const auto& field : fields) {
    const auto found = counters.find(field.name);
    const int64_t count = found == counters.end() ? 0 : found->second;
    switch (field.kind) {
      case Kind::kInteger: values.emplace_back(field.column, MibValue::Integer(static_cast<int32_t>(count))); break;
      case Kind::kCounter: values.emplace_back(field.column, MibValue::Counter(static_cast<uint64_t>(count))); break;
      case Kind::kGauge: values.emplace_back(field.column, MibValue::Gauge(static_cast<uint32_t>(count))); break;
    }
  }
  return std::make_unique<ScalarTable>(std::move(values));
}

const std::vector<ScalarField> kIpFields = {
    {1, "Forwarding", Kind::kInteger},     {2, "DefaultTTL", Kind::kInteger},
    {3, "InReceives", Kind::kCounter},     {4, "InHdrErrors", Kind::kCounter},
    {5, "InAddrErrors", Kind::kCounter},   {6, "ForwDatagrams", Kind::kCounter},
    {7, "InUnknownProtos", Kind::kCounter}, {8, "InDiscards", Kind::kCounter},
    {9, "InDelivers", Kind::kCounter},     {10, "OutRequests", Kind::kCounter},
    {11, "OutDiscards", Kind::kCounter},   {12, "OutNoRoutes", Kind::kCounter},
    {13, "ReasmTimeout", Kind::kInteger},  {14, "ReasmReqds", Kind::kCounter},
    {15, "ReasmOKs", Kind::kCounter},      {16, "ReasmFails", Kind::kCounter},
    {17, "FragOKs", Kind::kCounter},       {18, "FragFails", Kind::kCounter},
    {19, "FragCreates", Kind::kCounter}};
const std::vector<ScalarField> kTcpFieldsBefore = {
    {1, "RtoAlgorithm", Kind::kInteger}, {2, "RtoMin", Kind::kInteger},
    {3, "RtoMax", Kind::kInteger},       {4, "MaxConn", Kind::kInteger},
    {5, "ActiveOpens", Kind::kCounter},  {6, "PassiveOpens", Kind::kCounter},
    {7, "AttemptFails", Kind::kCounter}, {8, "EstabResets", Kind::kCounter},
    {9, "CurrEstab", Kind::kGauge},      {10, "InSegs", Kind::kCounter},
    {11, "OutSegs", Kind::kCounter},     {12, "RetransSegs", Kind::kCounter}};
const std::vector<ScalarField> kTcpFieldsAfter = {{14, "InErrs", Kind::kCounter},
                                                  {15, "OutRsts", Kind::kCounter}};
const std::vector<ScalarField> kUdpFields = {{1, "InDatagrams", Kind::kCounter},
                                             {2, "NoPorts", Kind::kCounter},
                                             {3, "InErrors", Kind::kCounter},
                                             {4, "OutDatagrams", Kind::kCounter}};

std::vector<uint32_t> ColumnsOf(const std::vector<ScalarField>& fields) {
  std::vector<uint32_t> c;
  for (const auto& f : fields) c.push_back(f.column);
  return c;
}

std::vector<uint32_t> ColumnRange(uint32_t last) {
  std::vector<uint32_t> c(last);
  std::iota(c.begin(), c.end(), 1u);
  return c;
}

std::unique_ptr<TableData> LoadInterfaceCount(Kernel& kernel) {
  std::vector<LinkRow> links;
  if (!kernel.ReadLinks(links)) return nullptr;
  return std::make_unique<ScalarTable>(std::vector<std::pair<uint32_t, MibValue>>{
      {1, MibValue::Integer(static_cast<int32_t>(links.size()))}});
}

std::unique_ptr<TableData> LoadInterfaces(Kernel& kernel) {
  std::vector<LinkRow> links;
  if (!kernel.ReadLinks(links)) return nullptr;
  return MakeInterfaceTable(std::move(links));
}

std::unique_ptr<TableData> LoadAddresses(Kernel& kernel) {
  std::vector<AddressRow> addresses;
  if (!kernel.ReadAddresses(addresses)) return nullptr;
  return MakeAddressTable(std::move(addresses));
}

std::unique_ptr<TableData> LoadRoutes(Kernel& kernel) {
  std::vector<RouteRow> routes;
  std::vector<AddressRow> addresses;
  if (!kernel.ReadRoutes(routes) || !kernel.ReadAddresses(addresses)) return nullptr;
  return MakeRouteTable(routes, addresses);
}

std::unique_ptr<TableData> LoadTcp(Kernel& kernel) {
  std::vector<TcpRow> connections;
  if (!kernel.ReadTcp(connections)) return nullptr;
  return MakeTcpTable(std::move(connections));
}

}  // namespace

bool RowRouteBefore(const RouteRow& a, const RouteRow& b) {
  if (a.prefixLength != b.prefixLength) return a.prefixLength < b.prefixLength;
  return a.priority < b.priority;
}

bool FindRouteRow(const std::vector<RouteRow>& routes, uint32_t destination, RouteRow& row) {
  const RouteRow* best = nullptr;
  for (const auto& route : routes) {
    if (route.destination == destination && (!best || RowRouteBefore(route, *best))) best = &route;
  }
  if (best) row = *best;
  return best != nullptr;
}

bool FindRouteOfPrefix(const std::vector<RouteRow>& routes, uint32_t destination, uint32_t prefixLength,
                       RouteRow& row) {
  const RouteRow* best = nullptr;
  for (const auto& route : routes) {
    if (route.destination == destination && route.prefixLength == prefixLength &&
        (!best || route.priority < best->priority)) {
      best = &route;
    }
  }
  if (best) row = *best;
  return best != nullptr;
}

std::unique_ptr<TableData> MakeInterfaceTable(std::vector<LinkRow> links) {
  return std::make_unique<RowTable<LinkRow>>(std::move(links), InterfaceIndex, InterfaceCell);
}

std::unique_ptr<TableData> MakeAddressTable(std::vector<AddressRow> addresses) {
  return std::make_unique<RowTable<AddressRow>>(std::move(addresses), AddressIndex, AddressCell);
}

std::unique_ptr<TableData> MakeRouteTable(const std::vector<RouteRow>& routes,
                                          const std::vector<AddressRow>& addresses) {
  // One row per destination: its widest route (so 0.0.0.0 is the default
  // route, not a VPN's 0.0.0.0/1), then the lowest metric, the first of equals.
  std::map<uint32_t, const RouteRow*> best;
  for (const auto& route : routes) {
    auto [kept, inserted] = best.try_emplace(route.destination, &route);
    if (!inserted && RowRouteBefore(route, *kept->second)) kept->second = &route;
  }
  std::vector<RouteRowView> rows;
  for (const auto& [destination, route] : best) {
    RouteRowView view{*route, route->gateway};
    if (!route->gateway) {
      // A direct route's next hop is the agent's own address on that interface.
      view.nextHop = route->preferredSource;
      for (const auto& own : addresses) {
        if (view.nextHop) break;
        if (own.interfaceIndex == route->interfaceIndex) view.nextHop = own.address;
      }
    }
    rows.push_back(view);
  }
  return std::make_unique<RowTable<RouteRowView>>(std::move(rows), RouteIndex, RouteCell);
}

std::unique_ptr<TableData> MakeTcpTable(std::vector<TcpRow> connections) {
  return std::make_unique<RowTable<TcpRow>>(std::move(connections), TcpIndex, TcpCell);
}

const std::vector<MibSection>& MibSections() {
  static const std::vector<MibSection> sections = {
      {kInterfacesGroup, {1}, LoadInterfaceCount},
      {kIfEntry, ColumnRange(22), LoadInterfaces},
      {kIpGroup, ColumnsOf(kIpFields), [](Kernel& kernel) { return LoadScalars(kernel, "Ip", kIpFields); }},
      {kIpAddrEntry, ColumnRange(5), LoadAddresses},
      {kIpRouteEntry, ColumnRange(kIpRouteColumns), LoadRoutes},
      {kTcpGroup, ColumnsOf(kTcpFieldsBefore),
       [](Kernel& kernel) { return LoadScalars(kernel, "Tcp", kTcpFieldsBefore); }},
      {kTcpConnEntry, ColumnRange(5), LoadTcp},
      {kTcpGroup, ColumnsOf(kTcpFieldsAfter),
       [](Kernel& kernel) { return LoadScalars(kernel, "Tcp", kTcpFieldsAfter); }},
      {kUdpGroup, ColumnsOf(kUdpFields), [](Kernel& kernel) { return LoadScalars(kernel, "Udp", kUdpFields); }},
  };
  return sections;
}
