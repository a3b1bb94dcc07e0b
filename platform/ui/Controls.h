#pragma once
// Handles on the standard controls, with the operations the dialogs use.
// Each is bound to a dialog's control by DDX_Control or Attach.

#include <string>

#include "platform/ui/ListCtrl.h"
#include "platform/ui/Wnd.h"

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

class CSliderCtrl : public CWnd {
 public:
  void SetRange(int minimum, int maximum, bool redraw = false);
  int GetRangeMin() const;
  int GetRangeMax() const;
  void SetTicFreq(int frequency);
  // A fifth of the range until set.
  void SetPageSize(int size);
  int GetPageSize() const;
  void SetPos(int position);
  int GetPos() const;
};

class CSpinButtonCtrl : public CWnd {
 public:
  void SetRange(int lower, int upper);
  void GetRange(int& lower, int& upper) const;
  void SetPos(int position);
  int GetPos() const;
};
