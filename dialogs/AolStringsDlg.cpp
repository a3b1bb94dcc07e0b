#include "dialogs/AolStringsDlg.h"

#include "dialogs/SettingTextExchange.h"
#include "resources/ResourceIds.h"

namespace {

// One edit per AOL text, in the texts' order.
constexpr int kEdits[kAolStringCount] = {IDC_AOL_ADAPTER_NAME,        IDC_AOL_DIALER_HOST,
                                         IDC_AOL_FRAME_NAME,          IDC_AOL_CONNECTION_STRING,
                                         IDC_AOL_CONNECTIONED_STRING, IDC_AOL_DECONNECTION_STRING,
                                         IDC_AOL_CONNECTION_ERROR_STRING, IDC_AOL_EXE_NAME};

}  // namespace

CAolStringsDlg::CAolStringsDlg(const Presenters& presenters) : CDialog(IDD_AOL_STRINGS, presenters) {}

void CAolStringsDlg::DoDataExchange(CDataExchange* dx) {
  for (int i = 0; i < kAolStringCount; ++i) DDX_SettingText(dx, kEdits[i], texts[static_cast<std::size_t>(i)]);
  DDX_SettingText(dx, IDC_AOL_WINE_PROGRAM, wineProgram);
  DDX_SettingText(dx, IDC_AOL_WINE_PREFIX, winePrefix);
}
