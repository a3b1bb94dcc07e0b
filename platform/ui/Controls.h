#pragma once
// Handles on the standard controls, with the operations the dialogs use.
// Each is bound to a dialog's control by DDX_Control or Attach.

#include <string>

#include "platform/ui/Wnd.h"

class QTableWidget;

class CStatic : public CWnd {};

class CButton : public CWnd {
 public:
  int GetCheck() const;
  void SetCheck(int check);
};

class CEdit : public CWnd {
 public:
  // -1 as start puts the caret at the end with nothing selected.
  void SetSel(int start, int end);
  void ReplaceSel(const std::string& text);
  void SetReadOnly(bool readOnly = true);
  // Scrolls the caret into view.
  void ScrollCaret();
};

class CComboBox : public CWnd {
 public:
  int AddString(const std::string& text);
  int InsertString(int index, const std::string& text);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);
  std::string GetLBText(int index) const;
};

class CListBox : public CWnd {
 public:
  int AddString(const std::string& text);
  int InsertString(int index, const std::string& text);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);
  std::string GetText(int index) const;
};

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
};

class CSliderCtrl : public CWnd {
 public:
  void SetRange(int minimum, int maximum, bool redraw = false);
  int GetRangeMin() const;
  int GetRangeMax() const;
  void SetTicFreq(int frequency);
  void SetPos(int position);
  int GetPos() const;
};

class CSpinButtonCtrl : public CWnd {
 public:
  void SetRange(int lower, int upper);
  void SetPos(int position);
  int GetPos() const;
};
