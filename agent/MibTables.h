#pragma once
// The MIB-II groups the agent serves, each as a section of the object tree:
// a prefix, its columns, and the rows read from the kernel.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "agent/KernelRows.h"
#include "agent/MibValue.h"
#include "agent/Oid.h"

// One snapshot of a table (or of a scalar group, as one row with index 0).
class TableData {
 public:
  virtual ~TableData() = default;
  virtual std::size_t RowCount() const = 0;
  // Row indexes ascend in MIB order.
  virtual OidView RowIndex(std::size_t row) const = 0;
  virtual MibValue Cell(std::size_t row, uint32_t column) const = 0;
};

struct MibSection {
  Oid prefix;                     // the table's entry, or the scalars' group
  std::vector<uint32_t> columns;  // ascending
  // Null when the kernel could not be read.
  std::unique_ptr<TableData> (*load)(Kernel& kernel);
};

// The sections in MIB order; their ranges do not overlap.
const std::vector<MibSection>& MibSections();

// Building blocks, exposed for tests.
std::unique_ptr<TableData> MakeInterfaceTable(std::vector<LinkRow> links);
std::unique_ptr<TableData> MakeAddressTable(std::vector<AddressRow> addresses);
std::unique_ptr<TableData> MakeRouteTable(const std::vector<RouteRow>& routes,
                                          const std::vector<AddressRow>& addresses);
std::unique_ptr<TableData> MakeTcpTable(std::vector<TcpRow> connections);

// The ipRouteTable row of one destination: its widest route (the default
// route for 0.0.0.0, whatever routes of longer prefixes start there), then
// the one of lowest metric. False when the main table has no route to it.
bool FindRouteRow(const std::vector<RouteRow>& routes, uint32_t destination, RouteRow& row);
// The route of that destination and prefix of lowest metric, as a SET that
// names the row's mask addresses it.
bool FindRouteOfPrefix(const std::vector<RouteRow>& routes, uint32_t destination, uint32_t prefixLength,
                       RouteRow& row);
// Whether a comes before b as its destination's row.
bool RowRouteBefore(const RouteRow& a, const RouteRow& b);
