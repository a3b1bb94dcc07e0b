#pragma once
// CAolStringsDlg (template 132): the eight texts by which the program knows
// the AOL client's adapter, access host, windows and program, edits 1025 to
// 1032 in the order of Settings::aolStrings; then the Wine program and
// prefix that run a Windows client (1033, 1034). Each text read back is at most
// kMaxSettingText bytes: longer input is cut at the last whole UTF-8
// character that fits.

#include <array>
#include <string>

#include "platform/ui/Dialog.h"
#include "settings/Settings.h"

class CAolStringsDlg : public CDialog {
 public:
  explicit CAolStringsDlg(const Presenters& presenters);

  std::array<std::string, kAolStringCount> texts;
  std::string wineProgram;
  std::string winePrefix;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
};
