#include "dialogs/OptionsDlg.h"

#include <optional>
#include <utility>

#include "dialogs/AolStringsDlg.h"
#include "dialogs/SettingTextExchange.h"
#include "resources/ResourceIds.h"
#include "settings/SettingText.h"

namespace {

// The adapter choice's entries go into combo box 1004.
class ComboAdapterList final : public AdapterList {
 public:
  explicit ComboAdapterList(CComboBox& combo) : combo_(combo) {}
  void ResetContent() override { combo_.ResetContent(); }
  void AddString(const std::string& entry) override { combo_.AddString(entry); }
  void SetCurSel(int index) override { combo_.SetCurSel(index); }

 private:
  CComboBox& combo_;
};

}  // namespace

COptionsDlg::COptionsDlg(const Presenters& presenters, OptionsDialogParts parts)
    : CDialog(IDD_OPTIONS, presenters), parts_(std::move(parts)) {
  MapClicked(1007, [this] { OnBrowseClicked(); });
  MapClicked(1008, [this] { OnAolStringsClicked(); });
  MapClicked(1015, [this] { OnBackgroundTasksClicked(); });
  MapClicked(1017, [this] { OnChatAccountClicked(); });
  MapClicked(1003, [this] { OnPhoneModeClicked(); });
  MapClicked(1020, [this] { OnHookClicked(); });
  MapClicked(1000, [this] { OnAutoStartClicked(); });
  for (int id : {1001, 1002, 1014}) MapClicked(id, [this] { Refresh(); });
  MapCommand(1004, CBN_SELENDOK, [this] { Refresh(); });
  for (int id : {1006, 1012, 1013, 1016}) MapCommand(id, EN_CHANGE, [this] { Refresh(); });
}

void COptionsDlg::DoDataExchange(CDataExchange* dx) {
  const bool outer = !exchanging_;
  exchanging_ = true;
  DDX_Control(dx, 1004, adapterList_);
  DDX_SettingText(dx, 1012, values.login);
  DDX_SettingText(dx, 1016, values.modemNumber);
  DDX_Check(dx, 1020, values.haltwick);
  DDX_SettingText(dx, 1006, values.aolPath);
  DDX_Check(dx, 1000, values.autoStart);
  DDX_Check(dx, 1002, values.hide);
  DDX_Check(dx, 1001, values.hideAol);
  DDX_SettingText(dx, 1013, values.password);
  DDX_Check(dx, 1003, values.rtc);
  DDX_Check(dx, 1014, values.savePassword);
  DDX_CBIndex(dx, 1004, values.cardSelected);
  DDX_Check(dx, 1065, values.forceRouteDialer);
  DDX_Check(dx, 1066, values.routeLocal);
  if (outer) exchanging_ = false;
}

BOOL COptionsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  FillAdapterList();
  UpdateData(false);
  OnPhoneModeClicked();
  OnHookClicked();
  UpdateData(false);
  return 1;
}

void COptionsDlg::FillAdapterList() {
  listed_.interfaces = parts_.interfaces;
  int32_t card = values.cardSelected;
  ComboAdapterList list(adapterList_);
  SelectAdapters(parts_.mib, listed_.interfaces, parts_.settings.AolString(kAolAdapterName), card, listed_.choice,
                 &list);
  values.cardSelected = card;
  listed_.cardChosen = card;
}

void COptionsDlg::Refresh() {
  if (!exchanging_) UpdateData(true);
}

void COptionsDlg::OnPhoneModeClicked() {
  UpdateData(true);
  // The phone modem needs no cable card.
  adapterList_.EnableWindow(values.rtc == 0);
  UpdateData(false);
}

void COptionsDlg::OnHookClicked() {
  UpdateData(true);
  parts_.hookSwitch.Switch(values.haltwick != 0);
}

void COptionsDlg::OnAutoStartClicked() {
  UpdateData(true);
  // Arms a launch only; unticking never disarms one.
  if (values.autoStart != 0 && parts_.automation.FindAolMainWindow() == kNoWindow &&
      parts_.state.sessionActive == 0) {
    values.launchPending = 1;
    values.launchDone = 0;
  }
}

void COptionsDlg::OnBrowseClicked() {
  UpdateData(true);
  // At the folder the edit names now, as the user expects to find it.
  const std::optional<std::string> folder =
      GetPresenters().folderBrowser.BrowseForFolder(this, kAolFolderBrowserTitle, values.aolPath);
  if (!folder) return;
  values.aolPath = LimitSettingText(*folder);
  UpdateData(false);
}

void COptionsDlg::OnAolStringsClicked() {
  CAolStringsDlg dialog(GetPresenters());
  dialog.texts = values.aolStrings;
  if (dialog.DoModal() == IDOK) values.aolStrings = dialog.texts;
}

void COptionsDlg::OnBackgroundTasksClicked() {
  CBackgroundTasksDlg dialog(GetPresenters(), parts_.shownTexts, parts_.findDataFile);
  dialog.tasks = values.tasks;
  if (dialog.DoModal() == IDOK) values.tasks = dialog.tasks;
}

void COptionsDlg::OnChatAccountClicked() {
  if (!parts_.chatAccount) return;
  if (std::optional<ChatAccountResult> account = parts_.chatAccount(values.chatNick, values.email)) {
    values.chatNick = std::move(account->nick);
    values.chatPass = std::move(account->password);
    values.email = std::move(account->email);
    values.chatID = account->chatID;
  }
  // Asked once, OK or not.
  values.chatConf = 0;
}
