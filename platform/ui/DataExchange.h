#pragma once
// Data exchange between a dialog's members and its controls: from the
// members to the controls, or back when saving and validating.

#include <string>

class CDialog;
class CWnd;

class CDataExchange {
 public:
  CDataExchange(CDialog* dialog, bool saveAndValidate) : dialog_(dialog), saveAndValidate_(saveAndValidate) {}
  CDialog* Dialog() const { return dialog_; }
  bool SaveAndValidate() const { return saveAndValidate_; }
  // A value the user typed does not fit: the exchange stops.
  void Fail() { failed_ = true; }
  bool Failed() const { return failed_; }

 private:
  CDialog* dialog_;
  bool saveAndValidate_;
  bool failed_ = false;
};

// Binds a handle to the control with that id (once).
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDX_Text(CDataExchange* dx, int id, std::string& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
void DDX_LBIndex(CDataExchange* dx, int id, int& index);
