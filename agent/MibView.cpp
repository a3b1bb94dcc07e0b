#include "agent/MibView.h"

#include <algorithm>

namespace {

Oid LowOf(const MibSection& s) { return OidJoin(s.prefix, {s.columns.front()}); }
Oid HighOf(const MibSection& s) { return OidJoin(s.prefix, {s.columns.back() + 1}); }

// First row whose index is above (strictly, or at least) the given one.
std::size_t RowAfter(const TableData& t, OidView index, bool strictly) {
  std::size_t lo = 0, hi = t.RowCount();
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    const int c = CompareOid(t.RowIndex(mid), index);
    if (c < 0 || (strictly && c == 0)) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

// The row of an exact object name of the section, or RowCount() when none.
std::size_t RowOfObject(const MibSection& s, const TableData& t, OidView name) {
  if (!OidStartsWith(name, s.prefix) || name.size() <= s.prefix.size()) return t.RowCount();
  const uint32_t column = name[s.prefix.size()];
  if (!std::binary_search(s.columns.begin(), s.columns.end(), column)) return t.RowCount();
  const OidView index = name.subspan(s.prefix.size() + 1);
  const std::size_t row = RowAfter(t, index, false);
  return row < t.RowCount() && CompareOid(t.RowIndex(row), index) == 0 ? row : t.RowCount();
}

void NameOf(const MibSection& s, uint32_t column, OidView index, Oid& name) {
  name.assign(s.prefix.begin(), s.prefix.end());
  name.push_back(column);
  name.insert(name.end(), index.begin(), index.end());
}

}  // namespace

MibView::MibView(Kernel& kernel, std::chrono::milliseconds lifetime)
    : kernel_(kernel), lifetime_(lifetime) {
  for (const auto& s : MibSections()) snapshots_.push_back({&s, LowOf(s), HighOf(s), nullptr, {}, {}, 0, 0});
}

void MibView::Drop() {
  for (auto& s : snapshots_) {
    s.data.reset();
    s.lastName.clear();
  }
}

bool MibView::Continues(const Snapshot& s, OidView name) const {
  return s.data && !s.lastName.empty() && std::chrono::steady_clock::now() - s.readAt < lifetime_ &&
         CompareOid(name, s.lastName) == 0;
}

bool MibView::Refresh(Snapshot& s, OidView name, bool inside) {
  const auto now = std::chrono::steady_clock::now();
  const bool fresh = s.data && now - s.readAt < lifetime_ &&
                     (!inside || RowOfObject(*s.section, *s.data, name) < s.data->RowCount());
  if (fresh) return true;
  s.data = s.section->load(kernel_);
  s.readAt = now;
  s.lastName.clear();
  return s.data != nullptr;
}

MibLookup MibView::Get(OidView name, MibValue& value) {
  for (auto& s : snapshots_) {
    const MibSection& sec = *s.section;
    if (CompareOid(name, s.low) < 0 || CompareOid(name, s.high) >= 0) continue;
    if (!Refresh(s, name, true)) return MibLookup::kKernelError;
    const std::size_t row = RowOfObject(sec, *s.data, name);
    if (row >= s.data->RowCount()) return MibLookup::kNoSuchName;
    value = s.data->Cell(row, name[sec.prefix.size()]);
    return MibLookup::kFound;
  }
  return MibLookup::kNoSuchName;
}

MibLookup MibView::GetNext(OidView name, Oid& nextName, MibValue& value) {
  for (auto& s : snapshots_) {
    const MibSection& sec = *s.section;
    std::size_t column = 0;
    std::size_t row = 0;
    if (Continues(s, name)) {
      column = s.lastColumn;
      row = s.lastRow + 1;
    } else {
      const bool before = CompareOid(name, s.low) < 0;
      if (!before && CompareOid(name, s.high) >= 0) continue;  // wholly behind the name
      if (!Refresh(s, name, !before)) return MibLookup::kKernelError;
      if (!before) {
        const uint32_t asked = name[sec.prefix.size()];
        column = static_cast<std::size_t>(std::lower_bound(sec.columns.begin(), sec.columns.end(), asked) -
                                          sec.columns.begin());
        if (column < sec.columns.size() && sec.columns[column] == asked) {
          row = RowAfter(*s.data, name.subspan(sec.prefix.size() + 1), true);
        }
      }
    }
    const TableData& t = *s.data;
    if (row >= t.RowCount()) {
      ++column;
      row = 0;
    }
    if (t.RowCount() == 0 || column >= sec.columns.size()) {
      s.lastName.clear();
      continue;
    }
    NameOf(sec, sec.columns[column], t.RowIndex(row), nextName);
    value = t.Cell(row, sec.columns[column]);
    s.lastName = nextName;
    s.lastColumn = column;
    s.lastRow = row;
    return MibLookup::kFound;
  }
  return MibLookup::kNoSuchName;
}
