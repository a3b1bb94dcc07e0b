#pragma once
// CMainDlg: the main window (template 102) and the program's composition
// root. It owns the settings, the session state and the controls, and hands
// timer ticks, commands and messages to the plain classes below it. Its work
// is split by job:
//   MainDlgStart.cpp     construction, window start, destruction
//   MainDlgCommands.cpp  the buttons, the tray menu, closing, the end of the session
//   MainDlgTimers.cpp    the timer handler: one call per timer
//   MainDlgMessages.cpp  the numbered messages (1125, 2024 to 2027)
//   MainDlgSurface.cpp   what the session code sees of the window: its
//                        surfaces, the readout displays and the banner
//   MainDlgSession.cpp   the session pipeline: interfaces, adapter choice,
//                        readouts, the four hooks

#include <QIcon>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "app/TrayIcon.h"
#include "chat/CChatDlg.h"
#include "controls/DigitDisplay.h"
#include "controls/RollingGraph.h"
#include "controls/TickerBanner.h"
#include "dialogs/HookSwitch.h"
#include "keepalive/TimeServerClient.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "quota/CountProgramWindows.h"
#include "quota/DailyCounters.h"
#include "quota/PlanAlerts.h"
#include "session/AolWindows.h"
#include "app/RouteWatchOnUiThread.h"
#include "session/CableGateway.h"
#include "session/SessionRoutes.h"
#include "session/DiscoveryResults.h"
#include "session/MainCommands.h"
#include "session/MainDeps.h"
#include "session/MainWindowSurface.h"
#include "session/PeriodicTasks.h"
#include "session/ReadoutDisplays.h"
#include "session/SessionHooks.h"
#include "session/SessionSetup.h"
#include "session/SessionState.h"
#include "session/SessionSupervisor.h"
#include "session/StatusReadouts.h"
#include "platform/registry/StoreFault.h"
#include "resources/ResourceIds.h"
#include "settings/Settings.h"

// The makers' support address, in the banner's first sentence and its link.
inline constexpr const char* kSupportAddress = "support@kovra.com";
inline constexpr const char* kShowAolButtonText = "Cache AOL";
inline constexpr UINT kQuotaResetMessage = 1125;  // WM_USER + 101, from the quota window
inline constexpr UINT kAboutSysCommand = 16;      // the window menu's about item
// Posted to the main window by a store that failed, so that the box shows
// from the message loop and not inside the save or the readout step: wParam
// 1 when the settings could not be read at the start, lParam the StoreFault.
inline constexpr UINT kStoreFaultMessage = 2028;

class CMainDlg final : public CDialog,
                       private MainWindowSurface,
                       private PeriodicTaskSurface,
                       private ReadoutDisplays,
                       private BannerDisplay,
                       private RouteNotices {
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
  const Settings& CurrentSettings() const { return settings; }
  const SessionState& State() const { return state; }
  const std::string& UserAgentText() const { return userAgentText; }
  const CTrayIcon* TrayIcon() const { return trayIcon.get(); }
  const DiscoveryResults& Discovery() const { return discovery; }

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
  void SaveSettings();
  void ReportStoreFault(StoreFault fault, bool atLoad);
  void ShowStoreFault(StoreFault fault, bool atLoad);
  QRect PlaceholderRect(int id);

  // Commands.
  void MapCommands();
  void QuitCommand();
  void HideCommand();
  void KillAolCommand();
  void ResetCommand();
  void SiteCommand();
  void AboutCommand();
  void HelpCommand();
  void TopmostCommand();
  void BannerCommand();
  void ChatCommand();
  void OptionsCommand();
  void QuotasCommand();
  void ShowMainWindow();

  // Messages.
  void OnTrayIconEvent(UINT mouseMessage);

  // The session pipeline.
  SessionSetupParts SetupParts();
  SessionHooks MakeSessionHooks();
  void ReadInterfaceTable();
  void ChooseAdapters();
  void ReadoutTick();
  void StartBannerRefresh();
  std::optional<std::array<uint8_t, 6>> CardPhysicalAddress();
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

  // RouteNotices
  void Tell(const std::string& text) override;

  MainDeps& deps_;

  // The settings, loaded by the constructor and saved on every way out;
  // never saved in a run that could not read them.
  Settings settings;
  StoreFault settingsLoadFault = StoreFault::kNone;

  // The session: the supervisor's flags and AOL's windows.
  SessionState state;
  AolWindows aolWindows;

  // What the discovery knows of the machine, and the banner's text and link.
  DiscoveryResults discovery;
  BannerState banner;

  // Parts of the window.
  struct WindowParts {
    CStatic placeholders[9];  // 1055, 1048, 1049, 1045, 1043, 1044, 1040, 1042, 1041
    CButton showAolButton;    // 1005
    QIcon mainIcon;
  } parts;
  std::string userAgentText;  // written once at window start, before any worker reads it
  // The background tasks dialog's time-server label: not a setting, it only
  // travels with the options dialog's copy.
  std::string timeServerLabel;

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

  // The session's logic.
  ProgramWindowCounter programWindows;
  DailyCounters dailyCounters;
  PlanAlerts planAlerts;  // told by dailyCounters after each write
  StatusReadouts statusReadouts;
  SessionHooks hooks;
  CableGateway cableGateway;
  SessionRoutes sessionRoutes;
  RouteWatchOnUiThread routeWatch{sessionRoutes};
  SessionSupervisor supervisor;
  MainCommands commands;
  TimeServerClient timeClient;

  // Workers last, so that they stop first: the chat window joins its
  // threads as it goes. The options dialog's Haltwick switches go on after
  // the periodic tasks have stopped.
  SessionSetup sessionSetup;
  HookSwitch hookSwitch{deps_.shutdownHook, deps_.waiter};
  PeriodicTasks periodic;
  std::unique_ptr<CChatDlg> chat;
};
