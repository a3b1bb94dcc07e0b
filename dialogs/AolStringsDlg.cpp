#include "dialogs/AolStringsDlg.h"

#include "dialogs/SettingTextExchange.h"
#include "resources/ResourceIds.h"

namespace {

constexpr int kFirstEdit = 1025;

}  // namespace

CAolStringsDlg::CAolStringsDlg(const Presenters& presenters) : CDialog(IDD_AOL_STRINGS, presenters) {}

void CAolStringsDlg::DoDataExchange(CDataExchange* dx) {
  for (int i = 0; i < kAolStringCount; ++i) DDX_SettingText(dx, kFirstEdit + i, texts[static_cast<std::size_t>(i)]);
}
