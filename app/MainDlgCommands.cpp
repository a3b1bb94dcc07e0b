// The main window's buttons, its tray menu's items, closing it, and the end
// of the user's session.

#include <QWindow>

#include "app/AboutDlg.h"
#include "app/MainDlg.h"
#include "chat/ChatJoin.h"
#include "dialogs/ChatAccountRun.h"
#include "dialogs/OptionsCommand.h"
#include "platform/shell/ShellOpen.h"
#include "platform/ui/ModalRuns.h"
#include "quota/QuotaDialog.h"
#include "quota/QuotaWindowTexts.h"

namespace {

// Above every other window or not, without moving or resizing it.
void SetStaysOnTop(QWidget* window, bool onTop) {
  Qt::WindowFlags flags = window->windowFlags();
  flags.setFlag(Qt::WindowStaysOnTopHint, onTop);
  // Through the window handle: a widget's own flag change would hide it.
  window->overrideWindowFlags(flags);
  if (QWindow* handle = window->windowHandle()) handle->setFlags(flags);
}

}  // namespace

void CMainDlg::MapCommands() {
  const struct {
    int id;
    void (CMainDlg::*command)();
  } commandsById[] = {
      {IDC_QUIT, &CMainDlg::QuitCommand},          {kTrayQuit, &CMainDlg::QuitCommand},
      {IDC_HIDE, &CMainDlg::HideCommand},          {IDC_KILL_AOL, &CMainDlg::KillAolCommand},
      {IDC_RESET, &CMainDlg::ResetCommand},        {IDC_SITE, &CMainDlg::SiteCommand},
      {IDC_ABOUT, &CMainDlg::AboutCommand},        {kTrayAbout, &CMainDlg::AboutCommand},
      {IDC_HELP, &CMainDlg::HelpCommand},          {IDC_ALWAYS_ON_TOP, &CMainDlg::TopmostCommand},
      {IDC_BANNER_FRAME, &CMainDlg::BannerCommand}, {kTrayShowDialog, &CMainDlg::ShowMainWindow},
      {IDC_CHAT, &CMainDlg::ChatCommand},          {IDC_OPTIONS, &CMainDlg::OptionsCommand},
      {IDC_QUOTAS, &CMainDlg::QuotasCommand},      {kTrayQuotas, &CMainDlg::QuotasCommand},
  };
  for (const auto& entry : commandsById) {
    MapClicked(entry.id, [this, command = entry.command] { (this->*command)(); });
  }
  for (int id : {IDC_SHOW_AOL, kTrayToggleAol}) {
    MapClicked(id, [this] { supervisor.Automation().ToggleAolWindow(); });
  }
}

void CMainDlg::QuitCommand() {
  if (commands.QuitNeedsQuestion() &&
      MessageBoxA(GetPresenters().messageBoxes, kQuitQuestionText, kQuitQuestionCaption,
                  MB_YESNO | MB_ICONWARNING) != IDYES) {
    return;
  }
  // The routes are left as they are.
  SaveSettings();
  OnOK();
}

void CMainDlg::HideCommand() { ShowWindow(SW_HIDE); }

void CMainDlg::KillAolCommand() { commands.KillAol(); }

void CMainDlg::ResetCommand() { commands.Reset(); }

void CMainDlg::SiteCommand() { ShellOpen(MakersHomeUrl(settings)); }

void CMainDlg::AboutCommand() {
  CAboutDlg about(GetPresenters(), this);
  about.DoModal();
}

void CMainDlg::HelpCommand() {
  const std::string page = deps_.findDataFile(kHelpFileName);
  if (page.empty()) {
    ShowMessageOnce(deps_.Boxes(), kHelpMissingText, MB_ICONEXCLAMATION);
    return;
  }
  ShellOpen(page);
}

void CMainDlg::TopmostCommand() {
  settings.allwaysOnTop = settings.allwaysOnTop == 0 ? 1 : 0;
  ApplyTopmost();
  SaveSettings();
}

void CMainDlg::ApplyTopmost() { SetStaysOnTop(GetSafeWidget(), settings.allwaysOnTop != 0); }

void CMainDlg::BannerCommand() {
  if (const std::optional<std::string> target = BannerLinkTarget(banner.bannerLink)) ShellOpen(*target);
}

void CMainDlg::ChatCommand() {
  JoinChatRoom(settings, *chat, [this] { SaveSettings(); });
}

void CMainDlg::OptionsCommand() {
  ::OptionsCommand({.presenters = GetPresenters(),
                    .mib = deps_.mib,
                    .routes = sessionRoutes,
                    .settings = settings,
                    .state = state,
                    .discovery = discovery,
                    .timeServerLabel = timeServerLabel,
                    .automation = supervisor.Automation(),
                    .hookSwitch = hookSwitch,
                    .shownTexts = deps_.shownTexts,
                    .findDataFile = deps_.findDataFile,
                    .chatAccount = ChatAccountDialogRunner(GetPresenters(), chat->Link()),
                    .saveSettings = [this] { SaveSettings(); }});
  // A new card brings its own gateway for the repairs.
  cableGateway.Learn(discovery.adapters.cardGateway);
}

void CMainDlg::QuotasCommand() {
  if (settings.login.empty()) {
    ShowMessageOnce(deps_.Boxes(), kQuotaLoginMissingText, MB_ICONEXCLAMATION);
    return;
  }
  OpenQuotaWindow(this, deps_.trafficTable, deps_.calendar, GetPresenters());
}

void CMainDlg::ShowMainWindow() {
  ShowWindow(SW_SHOWNORMAL);
  GetSafeWidget()->raise();
  GetSafeWidget()->activateWindow();
  if (state.sessionSeen) StartBannerRefresh();
}

void CMainDlg::OnClose() {
  // Closed from the title bar or by the window manager: no question, as
  // with Escape; the settings are saved as the window goes.
  state.supervisorStopped = 1;
  CDialog::OnClose();
}

void CMainDlg::EndUserSession() {
  commands.EndOfUserSession();
  state.supervisorStopped = 1;
  PostQuitMessage(0);
}

void CMainDlg::EndWithoutDisplay() {
  state.supervisorStopped = 1;
  commands.EndWithoutDisplay();
  SaveSettings();
}
