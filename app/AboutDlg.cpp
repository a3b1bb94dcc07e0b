#include "app/AboutDlg.h"

#include "resources/ResourceIds.h"

CAboutDlg::CAboutDlg(const Presenters& presenters, CWnd* parent) : CDialog(IDD_ABOUT, presenters, parent) {}

void CAboutDlg::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, IDC_BUILD_TEXT, buildText); }

BOOL CAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  buildText = std::string("Build : ") + kBuildDate + " - " + kBuildTime;
  UpdateData(false);
  return 1;
}
