#pragma once
// CMainDlg: the main window (template 102). It holds the controls, the tray
// icon and the windows it opens, and hands its ticks, commands and messages
// to the program's logic (ProgramSession), which it draws. Its work is
// split by job:
//   MainDlgStart.cpp     construction, window start, destruction
//   MainDlgCommands.cpp  the buttons, the tray menu, closing, the end of the session
//   MainDlgMessages.cpp  the timers and the numbered messages (1125, 2024 to 2028)
//   MainDlgSurface.cpp   what the logic sees of the window: its faces, the
//                        readout displays and the banner

#include <QIcon>
#include <memory>
#include <string>

#include "app/TrayIcon.h"
#include "chat/CChatDlg.h"
#include "controls/DigitDisplay.h"
#include "controls/RollingGraph.h"
#include "controls/TickerBanner.h"
#include "keepalive/TimeServerClient.h"
#include "platform/registry/StoreFault.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/shell/ShellOpen.h"
#include "resources/ResourceIds.h"
#include "session/MainDeps.h"
#include "app/RouteWatchOnUiThread.h"
#include "session/ProgramSession.h"
#include "session/ProgramWindow.h"

inline constexpr UINT kQuotaResetMessage = 1125;  // WM_USER + 101, from the quota window
inline constexpr UINT kAboutSysCommand = 16;      // the window menu's about item
// Posted to the main window by a store that failed, so that the box shows
// from the message loop and not inside the save or the readout step: wParam
// 1 when the settings could not be read at the start, lParam the StoreFault.
inline constexpr UINT kStoreFaultMessage = 2028;
// Posted when the run's notices (MainDeps::notices) have one waiting.
inline constexpr UINT kUserNoticeMessage = 2029;

class CMainDlg final : public CDialog, private ProgramWindow {
 public:
  // The services must outlive the window. Loads the stored settings.
  explicit CMainDlg(MainDeps& deps);
  ~CMainDlg() override;

  // The user's session is ending (the session manager, SIGTERM): AOL ended
  // and the default route given back, then every modal run ends, this
  // window's last; its destruction saves the settings.
  void EndUserSession();
  // The display is gone and the process ends now: the route given back when
  // a session had moved it, and the settings saved.
  void EndWithoutDisplay();

  // Read by tests and by the program's own start.
  const Settings& CurrentSettings() const { return session_.CurrentSettings(); }
  const SessionState& State() const { return session_.State(); }
  const std::string& UserAgentText() const { return session_.UserAgentText(); }
  const CTrayIcon* TrayIcon() const { return trayIcon.get(); }
  const DiscoveryResults& Discovery() const { return session_.Discovery(); }
  // Tests: the logic below the window, to set up what a run would have reached.
  ProgramSession& Session() { return session_; }

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnDestroy() override;
  void OnTimer(UINT_PTR id) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnClose() override;
  void OnSize(WPARAM type) override;
  void OnSysCommand(UINT command, LPARAM lParam) override;

 private:
  // Start-up and destruction.
  void ChangeWindowMenu();
  void CreateReadoutControls();
  void StartTimers(std::initializer_list<UINT_PTR> ids);
  void ApplyTopmost();
  void ShowStoreFault(StoreFault fault, bool atLoad);
  // Message 2029: the run's notices that wait, each in its box.
  void ShowUserNotices();
  // What a failed xdg-open of `target` tells the user.
  ShellOpenFailure TellShellFailure(const std::string& target);
  QRect PlaceholderRect(int id);

  // Commands.
  void MapCommands();
  void QuitCommand();
  void AboutCommand();
  void HelpCommand();
  void TopmostCommand();
  void ChatCommand();
  void OptionsCommand();
  void QuotasCommand();
  void ShowMainWindow();

  // Messages.
  void OnTrayIconEvent(UINT mouseMessage);

  CDigitDisplay& DisplayOf(ReadoutDisplay display);

  // MainWindowSurface
  void SetShowAolButtonText(const std::string& text) override;
  void SetShowAolMenuText(const std::string& text) override;
  ScreenRect BannerScreenRect() override;
  ScreenPoint PointerPosition() override;
  void SetPointer(PointerShape shape) override;
  void Iconify() override;

  // PeriodicTaskSurface
  void StartTimer(UINT_PTR id, UINT periodMs) override;
  void StopTimer(UINT_PTR id) override;
  void StartTimeExchange() override;
  void ShowQuotasReady() override;
  void ShowQuotasSearching() override;

  // ReadoutDisplays
  void SetText(ReadoutDisplay display, const std::string& text) override;
  void AddSample(ReadoutGraph graph, uint32_t value, uint32_t secondValue) override;

  // BannerDisplay
  void SetBannerText(const std::string& text) override;

  // ProgramWindow
  void PostToWindow(std::function<void()> call) override;
  void ReportStoreFault(StoreFault fault, bool atLoad) override;
  bool ShowPlanAlert(const std::string& text) override;

  MainDeps& deps_;
  // Taken on the UI thread as the window is made; workers post through it.
  const std::weak_ptr<void> alive_;

  // Parts of the window.
  struct WindowParts {
    CStatic placeholders[9];  // the frames of the readout controls, IDC_..._FRAME
    CButton showAolButton;    // IDC_SHOW_AOL
    QIcon mainIcon;
  } parts;

  // The readout controls, made over their placeholders.
  struct Readouts {
    CRollingGraph receptionGraph;
    CRollingGraph emissionGraph;
    CDigitDisplay throughputDisplay;
    CDigitDisplay lossPercentDisplay;
    CDigitDisplay lossDisplay;
    CDigitDisplay counterDisplay;
    CDigitDisplay upperAddressDisplay;
    CDigitDisplay lowerAddressDisplay;
    CTickerBanner banner;
  } readouts;
  std::unique_ptr<CTrayIcon> trayIcon;
  TimeServerClient timeClient;

  // The logic, its workers inside; then the chat window, last so that it
  // stops first: it joins its threads as it goes.
  ProgramSession session_;
  // The kernel's route notifications, for the session's routes.
  RouteWatchOnUiThread routeWatch_{session_.Routes()};
  std::unique_ptr<CChatDlg> chat;
};
