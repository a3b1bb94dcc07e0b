// The supervisor against aolsim-win32, a Windows program under Wine on a
// desktop with Openbox: the settings name a Windows folder, so AOL starts
// through wine and its windows are read and driven through the bridge.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "platform/process/Process.h"
#include "platform/windows/testing/MemoryWindowSystem.h"
#include "session/AolWindowSystem.h"
#include "session/SessionSupervisor.h"
#include "tests/session/SessionFakes.h"
#include "tests/session/TrackedProcesses.h"
#include "tests/testbed/aolsim/WineAolsimHarness.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// What a tick may cost when a window of the client hangs: the bridge's two
// waits on the window's thread at most (a probe, a character), and the
// tick's few exchanges.
constexpr auto kHungTickBound = 500ms;

// The build's bin folder as Wine names it: the client "installed" there.
std::string WindowsFolder(const std::string& unixFolder) {
  std::string folder = "Z:" + unixFolder;
  std::replace(folder.begin(), folder.end(), '/', '\\');
  return folder;
}

class SupervisorWineTest : public testing::Test {
 protected:
  void SetUp() override {
    if (TestWinePrefix().empty()) GTEST_SKIP() << "no Wine prefix for this run (ORV_WINE_PREFIX)";
    std::string why;
    ASSERT_TRUE(desktop_.Ensure(&why)) << why;
    setenv("AOLSIM_LOG", log.Path().c_str(), 1);
    setenv("AOLSIM_PASSWORD_IS", kPassword, 1);
    settings.autoStart = 1;
    settings.aolPath = WindowsFolder(AolsimFolder());
    settings.aolStrings[kAolExeName] = "aolsim-win32.exe";
    settings.wineProgram = "wine";
    settings.winePrefix = TestWinePrefix();
    settings.login = "jean";
    settings.password = kPassword;
    windows = std::make_unique<AolWindowSystem>(
        nothing_,
        [](const std::string& program, const std::string& prefix, std::function<void(bool)>) -> std::unique_ptr<WindowSystem> {
          return std::make_unique<WineWindowSystem>(WinePlace{program, prefix, WineBridgeInBuild()});
        },
        settings);
    supervisor = std::make_unique<SessionSupervisor>(
        SessionContext{*windows, processes, surface, settings, aol}, hooks);
  }
  void TearDown() override {
    supervisor.reset();
    windows.reset();
    EndWinePrograms();
    unsetenv("AOLSIM_LOG");
    unsetenv("AOLSIM_PASSWORD_IS");
    unsetenv("AOLSIM_HANG_ON_KEY");
    unsetenv("AOLSIM_NOTICE_AFTER_FIELD");
  }

  bool TickUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound = 30s) {
    return WaitFor(
        [&] {
          supervisor->Tick();
          return condition();
        },
        bound, 100ms);
  }
  // Launch through wine, the sign-on window found and the password due.
  void AwaitSignOn() {
    ASSERT_TRUE(TickUntil([&] { return State().typePasswordPending == 1; })) << "no sign-on window seen";
    ASSERT_EQ(processes.launches.size(), 1u);
  }
  WindowHandle AolFrame() { return supervisor->Automation().FindAolMainWindow(); }
  const SessionState& State() const { return supervisor->State(); }

  static constexpr const char* kPassword = "cœur-é€1";
  PrivateXServer desktop_{WineDesktopOptions()};
  MemoryWindowSystem nothing_;  // the desktop's windows: no native AOL here
  AolsimLogFile log;
  TrackedProcesses processes;
  FakeSurface surface;
  Settings settings;
  AolWindows aol;
  HookTrail trail;
  SessionHooks hooks = trail.Hooks();
  std::unique_ptr<AolWindowSystem> windows;
  std::unique_ptr<SessionSupervisor> supervisor;
};

TEST_F(SupervisorWineTest, StartsAolThroughWineTypesTheCp1252PasswordAndRecognisesTheWelcomeOnTheSixthTick) {
  AwaitSignOn();
  if (HasFatalFailure()) return;
  EXPECT_EQ(processes.launches[0],
            (std::vector<std::string>{"wine", settings.aolPath + "\\aolsim-win32.exe", "-njean"}))
      << "the password is typed, never on the command line";
  supervisor->Tick();
  ASSERT_TRUE(log.WaitForLine("password right"));
  const std::vector<std::string> keys = {"typed c", "typed œ", "typed u", "typed r", "typed -",
                                         "typed é", "typed €", "typed 1", "enter"};
  EXPECT_EQ(log.Keys(), keys);
  ASSERT_TRUE(log.WaitForLine("welcome Bienvenue, jean"));
  for (int tick = 1; tick <= 5; ++tick) supervisor->Tick();
  EXPECT_TRUE(trail.calls.empty());
  supervisor->Tick();
  EXPECT_EQ(trail.calls, std::vector<std::string>{"recognised"});
}

TEST_F(SupervisorWineTest, HidesAolAtTheSignOnAndTheToggleShowsItAgain) {
  settings.hideAol = 1;
  AwaitSignOn();
  if (HasFatalFailure()) return;
  const WindowHandle frame = AolFrame();
  EXPECT_FALSE(windows->IsVisible(frame));
  EXPECT_TRUE(log.WaitForLine("frame hidden"));
  for (const char* text : {"Cache AOL", "Affiche AOL", "Cache AOL"}) {
    supervisor->Automation().ToggleAolWindow();
    EXPECT_EQ(windows->IsVisible(frame), std::string(text) == "Cache AOL");
    EXPECT_EQ(surface.buttonTexts.back(), text);
    EXPECT_EQ(surface.menuTexts.back(), text);
  }
}

TEST_F(SupervisorWineTest, KillAolEndsTheClientInsideItsPrefix) {
  AwaitSignOn();
  if (HasFatalFailure()) return;
  const int wine = processes.started.at(0);
  supervisor->Automation().KillAolProcess(AolFrame());
  EXPECT_TRUE(WaitFor([&] { return !ProcessExists(wine); }, 10s)) << "the client's wine process";
  EXPECT_TRUE(WaitFor([&] { return AolFrame() == kNoWindow; }));
}

TEST_F(SupervisorWineTest, AStoredPasswordNoticeMeansNothingIsTyped) {
  // On the user's choice the password goes on the command line, and the
  // client says in its sign-on window that it holds it, below the field.
  settings.passwordOnCommandLine = 1;
  setenv("AOLSIM_NOTICE_AFTER_FIELD", "1", 1);
  AwaitSignOn();
  if (HasFatalFailure()) return;
  EXPECT_EQ(processes.launches[0].back(), std::string("-p") + kPassword);
  supervisor->Tick();
  EXPECT_EQ(State().typePasswordPending, 0);
  EXPECT_EQ(aol.passwordSavedSeen, 1);
  supervisor->Tick();
  const std::vector<std::string> lines = log.Lines();
  EXPECT_TRUE(log.Keys().empty());
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "focus"), 0);
}

TEST_F(SupervisorWineTest, ASignOnWindowThatHangsCostsEachTickNoMoreThanTheBound) {
  setenv("AOLSIM_HANG_ON_KEY", "1", 1);
  AwaitSignOn();
  if (HasFatalFailure()) return;
  // The password tick and the ticks that try again, then plain watching.
  for (int tick = 0; tick < 5; ++tick) {
    SCOPED_TRACE(tick);
    const auto start = Clock::now();
    supervisor->Tick();
    EXPECT_LT(Clock::now() - start, kHungTickBound);
  }
  EXPECT_TRUE(log.Has("hanging"));
  EXPECT_EQ(State().typePasswordPending, 0) << "left to the user after the tries";
  EXPECT_NE(AolFrame(), kNoWindow) << "the client is still seen";
}

}  // namespace
