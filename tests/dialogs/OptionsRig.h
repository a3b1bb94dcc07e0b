#pragma once
// The options command as the main window runs it, around the settings,
// supervisor and discovery results a test holds and the MIB access it hands
// in: scripted modal runs, AOL's windows in memory, a recorded Haltwick hook
// behind the real switch, the real store for the save.

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/OptionsCommand.h"
#include "platform/clock/testing/CountingWaiter.h"
#include "platform/ui/testing/ScriptedPresenters.h"
#include "platform/windows/testing/MemoryWindowSystem.h"
#include "session/AolAutomation.h"
#include "session/SessionSupervisor.h"
#include "session/testing/SupervisorTestAccess.h"
#include "session/testing/FakeProcesses.h"
#include "settings/SettingsStore.h"
#include "tests/dialogs/RecordingHook.h"
#include "tests/session/SessionFakes.h"

// A supervisor of the test's own, whose flags the test sets as a run would
// have left them; the options command reads them and may arm the launch.
struct TestSupervisor {
  MemoryWindowSystem windows;
  FakeProcesses processes;
  FakeSurface surface;
  Settings settings;
  AolWindows aol;
  SessionHooks hooks;
  SessionSupervisor supervisor{SessionContext{windows, processes, surface, settings, aol}, hooks};
  SessionState& state = SupervisorTestAccess::StateOf(supervisor);
};

class OptionsRig {
 public:
  using Script = std::function<void(CDialog&)>;

  // The session's routes are the rig's own in memory, unless routes are given.
  OptionsRig(MibAccess& mib, Settings& settings, SessionSupervisor& supervisor, DiscoveryResults& discovery,
             SessionRoutes* routes = nullptr)
      : mib_(mib),
        settings_(settings),
        supervisor_(supervisor),
        discovery_(discovery),
        routes_(routes ? *routes : sessionRoutes.routes) {}
  ~OptionsRig() { hookSwitch.WaitIdle(); }

  // Runs the command; each modal run it makes takes the next script, the
  // options dialog's first.
  void Run(std::initializer_list<Script> scripts) {
    for (const Script& s : scripts) presenters.modal.Then(s);
    OptionsCommand(Parts());
    hookSwitch.WaitIdle();
  }

  OptionsCommandParts Parts() {
    return OptionsCommandParts{
        .presenters = presenters.Get(),
        .mib = mib_,
        .routes = routes_,
        .settings = settings_,
        .supervisor = supervisor_,
        .discovery = discovery_,
        .timeServerLabel = timeServerLabel,
        .automation = automation,
        .hookSwitch = hookSwitch,
        .shownTexts = shownTexts,
        .findDataFile = [this](const std::string& name) {
          return name == kTimeServerFileName ? timeServerFile : std::string();
        },
        .chatAccount = chatAccount ? chatAccount
                                   : [this](const std::string& nick, const std::string& email) {
                                       chatAsked.emplace_back(nick, email);
                                       return chatAnswer;
                                     },
        .saveSettings = [this] { Save(); }};
  }

  TestPresenters presenters;
  MemorySessionRoutes sessionRoutes;
  MemoryWindowSystem windows;
  FakeProcesses processes;
  FakeSurface surface;
  AolWindows aol;
  RecordingHook hook;
  CountingWaiter waiter;
  ShownTexts shownTexts;
  std::string timeServerLabel;
  std::string timeServerFile;  // the path the search finds, empty for none
  // The chat account dialog: the answer given, unless a real one runs.
  std::optional<ChatAccountResult> chatAnswer;
  RunChatAccountDialog chatAccount;
  std::vector<std::pair<std::string, std::string>> chatAsked;
  int saves = 0;

 private:
  void Save() {
    ++saves;
    const int32_t card = settings_.cardSelected;
    std::array<uint8_t, 6> mac{};
    const bool known = card >= 0 && static_cast<std::size_t>(card) < discovery_.interfaces.size();
    if (known) std::memcpy(mac.data(), discovery_.interfaces[static_cast<std::size_t>(card)].physicalAddress, 6);
    SaveSettings(settings_, known ? &mac : nullptr);
  }

  MibAccess& mib_;
  Settings& settings_;
  SessionSupervisor& supervisor_;
  DiscoveryResults& discovery_;
  SessionRoutes& routes_;

 public:
  AolAutomation automation{SessionContext{windows, processes, surface, settings_, aol}};
  HookSwitch hookSwitch{hook, waiter};
};
