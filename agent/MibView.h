#pragma once
// The agent's view of the object tree: GET and GETNEXT over snapshots of the
// kernel's tables. A walk sees one snapshot: a section is read again when a
// walk starts inside it (a name that is no object of the snapshot) or when
// the snapshot is older than its lifetime, and every section is dropped
// after a change.

#include <chrono>
#include <memory>
#include <vector>

#include "agent/MibTables.h"

enum class MibLookup { kFound, kNoSuchName, kKernelError };

class MibView {
 public:
  explicit MibView(Kernel& kernel,
                   std::chrono::milliseconds lifetime = std::chrono::milliseconds(300));

  MibLookup Get(OidView name, MibValue& value);
  MibLookup GetNext(OidView name, Oid& nextName, MibValue& value);
  void Drop();

 private:
  struct Snapshot {
    const MibSection* section = nullptr;
    Oid low, high;  // the section's range: [low, high)
    std::unique_ptr<TableData> data;
    std::chrono::steady_clock::time_point readAt;
    // The object last answered from this snapshot: a walk that goes on from
    // it steps to the next cell without a search.
    Oid lastName;
    std::size_t lastColumn = 0;  // position in section->columns
    std::size_t lastRow = 0;
  };
  bool Refresh(Snapshot& s, OidView name, bool inside);
  bool Continues(const Snapshot& s, OidView name) const;

  Kernel& kernel_;
  std::chrono::milliseconds lifetime_;
  std::vector<Snapshot> snapshots_;
};
