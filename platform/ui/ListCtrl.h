#pragma once
// The handle on a report-view list control, bound by DDX_Control or Attach.

#include <cstdint>
#include <string>

#include "platform/ui/Wnd.h"

class QTableWidget;
class ReportListView;

// A report-view list: rows of columns, column 0 the item's own text.
class CListCtrl : public CWnd {
 public:
  uint32_t SetExtendedStyle(uint32_t styles);
  uint32_t GetExtendedStyle() const;
  int InsertColumn(int column, const std::string& heading, int format = LVCFMT_LEFT, int width = -1);
  bool SetColumnWidth(int column, int width);
  int GetColumnWidth(int column) const;
  int GetColumnCount() const;
  std::string GetColumnHeading(int column) const;
  int InsertItem(int index, const std::string& text);
  bool SetItemText(int item, int subItem, const std::string& text);
  std::string GetItemText(int item, int subItem) const;
  int GetItemCount() const;
  bool DeleteAllItems();
  bool SetItemState(int item, UINT state, UINT mask);
  UINT GetItemState(int item, UINT mask) const;

 private:
  QTableWidget* Table() const;
  ReportListView* View() const;
};
