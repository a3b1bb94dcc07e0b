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
  MapClicked(IDC_OPT_BROWSE, [this] { OnBrowseClicked(); });
  MapClicked(IDC_OPT_AOL_STRINGS, [this] { OnAolStringsClicked(); });
  MapClicked(IDC_OPT_BACKGROUND_TASKS, [this] { OnBackgroundTasksClicked(); });
  MapClicked(IDC_OPT_CHAT_ACCOUNT, [this] { OnChatAccountClicked(); });
  MapClicked(IDC_OPT_RTC, [this] { OnPhoneModeClicked(); });
  MapClicked(IDC_OPT_HALTWICK, [this] { OnHookClicked(); });
  MapClicked(IDC_OPT_AUTO_START, [this] { OnAutoStartClicked(); });
  for (int id : {IDC_OPT_HIDE_AOL, IDC_OPT_HIDE, IDC_OPT_SAVE_PASSWORD, IDC_OPT_PASSWORD_ON_COMMAND_LINE}) {
    MapClicked(id, [this] { Refresh(); });
  }
  MapCommand(IDC_OPT_CARD, CBN_SELENDOK, [this] { Refresh(); });
  for (int id : {IDC_OPT_AOL_PATH, IDC_OPT_LOGIN, IDC_OPT_PASSWORD, IDC_OPT_MODEM_NUMBER}) MapCommand(id, EN_CHANGE, [this] { Refresh(); });
}

void COptionsDlg::DoDataExchange(CDataExchange* dx) {
  const bool outer = !exchanging_;
  exchanging_ = true;
  DDX_Control(dx, IDC_OPT_CARD, adapterList_);
  DDX_SettingText(dx, IDC_OPT_LOGIN, values.login);
  DDX_SettingText(dx, IDC_OPT_MODEM_NUMBER, values.modemNumber);
  DDX_Check(dx, IDC_OPT_HALTWICK, values.haltwick);
  DDX_SettingText(dx, IDC_OPT_AOL_PATH, values.aolPath);
  DDX_Check(dx, IDC_OPT_AUTO_START, values.autoStart);
  DDX_Check(dx, IDC_OPT_HIDE, values.hide);
  DDX_Check(dx, IDC_OPT_HIDE_AOL, values.hideAol);
  DDX_SettingText(dx, IDC_OPT_PASSWORD, values.password);
  DDX_Check(dx, IDC_OPT_RTC, values.rtc);
  DDX_Check(dx, IDC_OPT_SAVE_PASSWORD, values.savePassword);
  DDX_CBIndex(dx, IDC_OPT_CARD, values.cardSelected);
  DDX_Check(dx, IDC_OPT_FORCE_ROUTE_DIALER, values.forceRouteDialer);
  DDX_Check(dx, IDC_OPT_ROUTE_LOCAL, values.routeLocal);
  DDX_Check(dx, IDC_OPT_PASSWORD_ON_COMMAND_LINE, values.passwordOnCommandLine);
  DDX_Check(dx, IDC_OPT_LAUNCH_AT_LOGIN, values.launchAtLogin);
  if (outer) exchanging_ = false;
}

BOOL COptionsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CWnd* place = GetDlgItem(IDC_OPT_PASSWORDS_PLACE);
  if (place && values.passwordsInKeyring) place->SetWindowText(kPasswordsInKeyringText);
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
    values.launchArmed = true;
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
  dialog.wineProgram = values.wineProgram;
  dialog.winePrefix = values.winePrefix;
  if (dialog.DoModal() == IDOK) {
    values.aolStrings = dialog.texts;
    values.wineProgram = dialog.wineProgram;
    values.winePrefix = dialog.winePrefix;
  }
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
