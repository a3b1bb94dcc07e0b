#pragma once
// The program's logic, below the main window's controls: the settings, the
// session's state, what the discovery knows, the daily counters and their
// plan alerts, the readouts, the supervisor and the commands, the session's
// set-up and tear-down, the periodic tasks, the Haltwick switch and the
// cable gateway, built from the bundle of services and a window to draw on.
// The main window holds one and hands it its ticks, commands and messages;
// the session's tests build the same one over doubles. UI thread only,
// apart from the workers inside, which stop when it goes.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/WinTypes.h"
#include "platform/registry/StoreFault.h"
#include "quota/CountProgramWindows.h"
#include "quota/DailyCounters.h"
#include "quota/PlanAlerts.h"
#include "session/AolWindowSystem.h"
#include "session/AolWindows.h"
#include "session/CableGateway.h"
#include "session/DiscoveryResults.h"
#include "session/HookSwitch.h"
#include "session/MainCommands.h"
#include "session/MainDeps.h"
#include "session/PeriodicTasks.h"
#include "session/ProgramWindow.h"
#include "session/SessionHooks.h"
#include "session/SessionRoutes.h"
#include "session/SessionSetup.h"
#include "session/SessionState.h"
#include "session/SessionSupervisor.h"
#include "session/StatusReadouts.h"
#include "settings/KeyringPasswords.h"
#include "settings/Settings.h"

class ProgramSession {
 public:
  // Loads the stored settings. The bundle and the window must outlive it.
  ProgramSession(MainDeps& deps, ProgramWindow& window);
  ProgramSession(const ProgramSession&) = delete;
  ProgramSession& operator=(const ProgramSession&) = delete;

  // The window's start: the interface table read, the user agent made from
  // the stored card, the adapter choice, the supervisor's flags cleared; a
  // store that could not be read is reported.
  void Open();
  // The window is going: the settings saved, the supervisor stopped.
  void Close();

  // One tick of a main window's timer.
  void OnTimer(UINT_PTR id);
  // Message 1125, the quota window's reset.
  void OnQuotaReset();

  // The commands' logic (session/MainCommands.h).
  bool QuitNeedsQuestion() const { return commands_.QuitNeedsQuestion(); }
  void KillAol() { commands_.KillAol(); }
  void Reset() { commands_.Reset(); }
  void ToggleAolWindow() { supervisor_.Automation().ToggleAolWindow(); }
  const char* ShowAolButtonTextAtStart() { return commands_.ShowAolButtonTextAtStart(); }
  // The main window shown from the tray: the banner refreshed once a session was seen.
  void OnWindowShownFromTray();
  // What a click on the banner opens, if anything may be.
  std::optional<std::string> BannerTarget() const { return BannerLinkTarget(banner_.bannerLink); }
  // The options dialog took its values back: a new card's gateway is the one repairs use.
  void AfterOptions() { cableGateway_.Learn(discovery_.adapters.cardGateway); }

  // The ways out: closing stops the supervisor; the end of the user's
  // session ends AOL and gives the route back first; the display gone gives
  // the route back after a session over the cable, and saves.
  void Stop() { supervisor_.Stop(); }
  void EndUserSession();
  void EndWithoutDisplay();

  // Every setting, with the chosen card's physical address; never in a run
  // that could not read the store, whose defaults would replace the user's.
  void SaveSettings();

  Settings& CurrentSettings() { return settings_; }
  const Settings& CurrentSettings() const { return settings_; }
  const SessionState& State() const { return supervisor_.State(); }
  DiscoveryResults& Discovery() { return discovery_; }
  const DiscoveryResults& Discovery() const { return discovery_; }
  const BannerState& Banner() const { return banner_; }
  const std::string& UserAgentText() const { return userAgentText_; }
  std::string& TimeServerLabel() { return timeServerLabel_; }
  bool PasswordsInKeyring() const { return passwords_.InKeyring(); }
  SessionSupervisor& Supervisor() { return supervisor_; }
  StatusReadouts& Readouts() { return readouts_; }
  SessionSetup& Setup() { return setup_; }
  // The session's routes: the options' new card and the kernel's
  // notifications reach them here.
  SessionRoutes& Routes() { return routes_; }
  HookSwitch& Hook() { return hookSwitch_; }
  // The supervisor's four hooks; a test may wrap them before it ticks.
  SessionHooks& Hooks() { return hooks_; }

  // Tests: until every worker started has ended.
  void WaitForWorkers();

 private:
  SessionContext Context();
  SessionSetupParts SetupParts();
  SessionHooks MakeHooks();
  void ChooseAdapters();
  std::optional<std::array<uint8_t, 6>> CardPhysicalAddress() const;

  MainDeps& deps_;
  ProgramWindow& window_;

  Settings settings_;
  StoreFault loadFault_ = StoreFault::kNone;
  KeyringPasswords passwords_{deps_.keyring};  // where the passwords are kept
  // AOL's windows, seen through the window system that serves the client of
  // the settings: the desktop's, or the Wine bridge's for a Windows program.
  AolWindowSystem aolWindowSystem_{deps_.windows, deps_.wineWindows, settings_,
                                   [this](const std::string& text) { deps_.notices.Tell("wine-bridge", text); }};
  AolWindows aolWindows_;
  DiscoveryResults discovery_;
  BannerState banner_;
  std::string userAgentText_;  // written at Open, before any worker reads it
  // The background tasks dialog's time-server label: not a setting, it only
  // travels with the options dialog's copy.
  std::string timeServerLabel_;
  CableGateway cableGateway_;
  // The user is told of the routes from the message loop, after the change.
  class WindowNotices final : public RouteNotices {
   public:
    WindowNotices(ProgramWindow& window, MessageBoxPresenter& boxes) : window_(window), boxes_(boxes) {}
    void Tell(const std::string& text) override;

   private:
    ProgramWindow& window_;
    MessageBoxPresenter& boxes_;
  } routeNotices_;
  SessionRoutes routes_;

  ProgramWindowCounter programWindows_;
  DailyCounters dailyCounters_;
  PlanAlerts planAlerts_;  // told by dailyCounters_ after each write
  SessionHooks hooks_;
  SessionSupervisor supervisor_;  // holds the session's state
  StatusReadouts readouts_;
  MainCommands commands_;

  // Workers last, so that they stop first. The Haltwick switches go on after
  // the periodic tasks have stopped.
  SessionSetup setup_;
  HookSwitch hookSwitch_;
  PeriodicTasks periodic_;
};
