// The main window's buttons, its tray menu's items, closing it, and the end
// of the user's session.

#include <QWindow>

#include "app/AboutDlg.h"
#include "app/MainDlg.h"
#include "chat/ChatJoin.h"
#include "dialogs/ChatAccountRun.h"
#include "dialogs/OptionsCommand.h"
#include "platform/shell/ShellOpen.h"
#include "privileged/PowerNotices.h"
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
    std::function<void()> command;
  } commandsById[] = {
      {IDC_QUIT, [this] { QuitCommand(); }},
      {kTrayQuit, [this] { QuitCommand(); }},
      {IDC_HIDE, [this] { ShowWindow(SW_HIDE); }},
      {IDC_KILL_AOL, [this] { session_.KillAol(); }},
      {IDC_RESET, [this] { session_.Reset(); }},
      {IDC_SITE,
       [this] {
         const std::string site = MakersHomeUrl(session_.CurrentSettings());
         ShellOpen(site, TellShellFailure(site));
       }},
      {IDC_ABOUT, [this] { AboutCommand(); }},
      {kTrayAbout, [this] { AboutCommand(); }},
      {IDC_HELP, [this] { HelpCommand(); }},
      {IDC_ALWAYS_ON_TOP, [this] { TopmostCommand(); }},
      {IDC_BANNER_FRAME,
       [this] {
         if (const std::optional<std::string> target = session_.BannerTarget()) {
           ShellOpen(*target, TellShellFailure(*target));
         }
       }},
      {kTrayShowDialog, [this] { ShowMainWindow(); }},
      {IDC_CHAT, [this] { ChatCommand(); }},
      {IDC_OPTIONS, [this] { OptionsCommand(); }},
      {IDC_QUOTAS, [this] { QuotasCommand(); }},
      {kTrayQuotas, [this] { QuotasCommand(); }},
      {IDC_SHOW_AOL, [this] { session_.ToggleAolWindow(); }},
      {kTrayToggleAol, [this] { session_.ToggleAolWindow(); }},
  };
  for (const auto& entry : commandsById) MapClicked(entry.id, entry.command);
}

void CMainDlg::QuitCommand() {
  if (session_.QuitNeedsQuestion() &&
      MessageBoxA(GetPresenters().messageBoxes, kQuitQuestionText, kQuitQuestionCaption,
                  MB_YESNO | MB_ICONWARNING) != IDYES) {
    return;
  }
  // The routes are left as they are.
  session_.SaveSettings();
  OnOK();
}

ShellOpenFailure CMainDlg::TellShellFailure(const std::string& target) {
  UserNotices& notices = deps_.notices;
  return [&notices, target](int exitCode) { notices.Tell("shell", ShellOpenFailedNotice(target, exitCode)); };
}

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
  ShellOpen(page, TellShellFailure(page));
}

void CMainDlg::TopmostCommand() {
  int32_t& onTop = session_.CurrentSettings().allwaysOnTop;
  onTop = onTop == 0 ? 1 : 0;
  ApplyTopmost();
  session_.SaveSettings();
}

void CMainDlg::ApplyTopmost() { SetStaysOnTop(GetSafeWidget(), session_.CurrentSettings().allwaysOnTop != 0); }

void CMainDlg::ChatCommand() {
  JoinChatRoom(session_.CurrentSettings(), *chat, [this] { session_.SaveSettings(); });
}

void CMainDlg::OptionsCommand() {
  ::OptionsCommand({.presenters = GetPresenters(),
                    .mib = deps_.mib,
                    .routes = session_.Routes(),
                    .settings = session_.CurrentSettings(),
                    .supervisor = session_.Supervisor(),
                    .discovery = session_.Discovery(),
                    .timeServerLabel = session_.TimeServerLabel(),
                    .automation = session_.Supervisor().Automation(),
                    .hookSwitch = session_.Hook(),
                    .shownTexts = deps_.shownTexts,
                    .findDataFile = deps_.findDataFile,
                    .chatAccount = ChatAccountDialogRunner(GetPresenters(), chat->Link()),
                    .saveSettings = [this] { session_.SaveSettings(); },
                    .passwordsInKeyring = session_.PasswordsInKeyring()});
  session_.AfterOptions();
}

void CMainDlg::QuotasCommand() {
  if (session_.CurrentSettings().login.empty()) {
    ShowMessageOnce(deps_.Boxes(), kQuotaLoginMissingText, MB_ICONEXCLAMATION);
    return;
  }
  OpenQuotaWindow(this, deps_.trafficTable, deps_.calendar, GetPresenters());
}

void CMainDlg::ShowMainWindow() {
  ShowWindow(SW_SHOWNORMAL);
  GetSafeWidget()->raise();
  GetSafeWidget()->activateWindow();
  session_.OnWindowShownFromTray();
}

void CMainDlg::OnClose() {
  // Closed from the title bar or by the window manager: no question, as
  // with Escape; the settings are saved as the window goes.
  session_.Stop();
  CDialog::OnClose();
}

void CMainDlg::EndUserSession() {
  session_.EndUserSession();
  PostQuitMessage(0);
}

void CMainDlg::EndWithoutDisplay() { session_.EndWithoutDisplay(); }
