#pragma once
// CAboutDlg: the about box (template 100), with the program's build line.

#include <string>

#include "platform/ui/Dialog.h"
#include "session/UserAgentText.h"  // kBuildDate

inline constexpr const char* kBuildTime = "23:41:17";

class CAboutDlg : public CDialog {
 public:
  explicit CAboutDlg(const Presenters& presenters, CWnd* parent = nullptr);

  std::string buildText;  // IDC_BUILD_TEXT

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
};
