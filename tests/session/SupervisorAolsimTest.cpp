// The supervisor against the real aolsim, on a private X server.

#include "platform/process/Process.h"
#include "session/SessionSupervisor.h"
#include "tests/platform/windows/OtherProgram.h"
#include "tests/support/Command.h"
#include "tests/session/SessionFakes.h"
#include "tests/session/TrackedProcesses.h"
#include "tests/testbed/aolsim/AolsimHarness.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>

namespace {

class SupervisorAolsimTest : public AolsimDisplayTest {
 protected:
  void SetUp() override {
    AolsimDisplayTest::SetUp();
    if (HasFatalFailure()) return;
    setenv("AOLSIM_LOG", log.Path().c_str(), 1);
    setenv("AOLSIM_PASSWORD_IS", "cœur-é1", 1);
    settings.autoStart = 1;
    settings.aolPath = AolsimFolder();
    settings.aolStrings[kAolExeName] = "aolsim";
    settings.login = "jean";
    settings.password = "cœur-é1";
    supervisor = std::make_unique<SessionSupervisor>(
        SessionContext{*windows, processes, surface, settings, aol}, hooks);
  }

  // Ticks until the condition holds (at most five seconds of ticks).
  bool TickUntil(const std::function<bool()>& condition) {
    return WaitFor([&] {
      supervisor->Tick();
      return condition();
    });
  }

  // Launch, sign-on window found and the password typed.
  void SignOn() {
    supervisor->Tick();
    ASSERT_EQ(processes.started.size(), 1u);
    ASSERT_TRUE(TickUntil([&] { return State().typePasswordPending == 1; }));
    supervisor->Tick();
    ASSERT_TRUE(log.WaitForLine("enter"));
  }

  const SessionState& State() const { return supervisor->State(); }

  WindowHandle AolFrame() { return windows->FindWindow(std::string("AOL Frame25"), std::nullopt); }

  TrackedProcesses processes;
  FakeSurface surface;
  Settings settings;
  AolWindows aol;
  HookTrail trail;
  SessionHooks hooks = trail.Hooks();
  std::unique_ptr<SessionSupervisor> supervisor;
};

TEST_F(SupervisorAolsimTest, LaunchesTypesThePasswordAndRecognisesTheWelcomeOnTheSixthTick) {
  SignOn();
  // Off the command line, where every local user would read it.
  EXPECT_EQ(processes.launches[0], (std::vector<std::string>{AolsimFolder() + "/aolsim", "-njean"}));
  const std::vector<std::string> keys = {"typed c", "typed œ", "typed u", "typed r", "typed -",
                                         "typed é", "typed 1", "enter"};
  EXPECT_EQ(log.Keys(), keys);
  ASSERT_TRUE(log.WaitForLine("welcome Bienvenue, jean"));
  for (int tick = 1; tick <= 5; ++tick) supervisor->Tick();
  EXPECT_TRUE(trail.calls.empty());
  supervisor->Tick();
  EXPECT_EQ(trail.calls, std::vector<std::string>{"recognised"});
}

TEST_F(SupervisorAolsimTest, ForceRouteDialerLeavesThePasswordOffTheCommandLineAndTypesIt) {
  settings.passwordOnCommandLine = 1;
  settings.forceRouteDialer = 1;
  SignOn();
  EXPECT_EQ(processes.launches[0],
            (std::vector<std::string>{AolsimFolder() + "/aolsim", "-njean"}));
  EXPECT_EQ(log.Keys().size(), 8u);
  EXPECT_TRUE(log.WaitForLine("welcome Bienvenue, jean"));
}

TEST_F(SupervisorAolsimTest, WrongPasswordBoxIsClosedOnTheNextTick) {
  settings.password = "faux";
  SignOn();
  ASSERT_TRUE(log.WaitForLine("failure box shown"));
  ASSERT_TRUE(WaitFor([&] { return windows->FindWindow(std::nullopt, std::string("La connexion a échoué")) != kNoWindow; }));
  supervisor->Tick();
  EXPECT_TRUE(log.WaitForLine("failure box closed"));
}

TEST_F(SupervisorAolsimTest, HideAolHidesAolAndToggleShowsItAgain) {
  settings.hideAol = 1;
  SignOn();
  const WindowHandle frame = AolFrame();
  EXPECT_FALSE(windows->IsVisible(frame));
  EXPECT_TRUE(log.WaitForLine("frame hidden"));
  EXPECT_EQ(surface.buttonTexts.front(), "Affiche AOL");
  // Each toggle reads what the one before did, at once.
  for (const char* text : {"Cache AOL", "Affiche AOL", "Cache AOL"}) {
    supervisor->Automation().ToggleAolWindow();
    EXPECT_EQ(windows->IsVisible(frame), std::string(text) == "Cache AOL");
    EXPECT_EQ(surface.buttonTexts.back(), text);
    EXPECT_EQ(surface.menuTexts.back(), text);
    supervisor->Tick();
    EXPECT_EQ(AolFrame(), frame);
  }
}

TEST_F(SupervisorAolsimTest, KillAolProcessEndsIt) {
  SignOn();
  const int pid = processes.started[0];
  const WindowHandle frame = AolFrame();
  EXPECT_EQ(windows->OwnerProcessId(frame), pid);
  supervisor->Automation().KillAolProcess(frame);
  EXPECT_TRUE(WaitFor([&] { return !ProcessExists(pid); }));
  EXPECT_TRUE(WaitFor([&] { return AolFrame() == kNoWindow; }));
}

TEST_F(SupervisorAolsimTest, SignOffEndsTheSessionAndTheNextSignOnIsAwaited) {
  SignOn();
  ASSERT_TRUE(log.WaitForLine("welcome Bienvenue, jean"));
  ASSERT_TRUE(TickUntil([&] { return State().sessionActive == 1; }));
  kill(processes.started[0], SIGUSR1);
  ASSERT_TRUE(log.WaitForLine("sign-on window A Bientôt"));
  ASSERT_TRUE(TickUntil([&] { return State().sessionActive == 0; }));
  EXPECT_EQ(trail.calls, (std::vector<std::string>{"recognised", "ended"}));
  EXPECT_EQ(State().launchPending, 1);
  EXPECT_TRUE(TickUntil([&] { return State().typePasswordPending == 1; }));
}

TEST_F(SupervisorAolsimTest, PasswordWithAccentsEuroAndOmegaSignsOnWithTwoSpareKeycodesAcrossLayouts) {
  const std::string password = "Ωcœur-é€1";
  setenv("AOLSIM_PASSWORD_IS", password.c_str(), 1);
  settings.password = password;
  settings.forceRouteDialer = 1;  // typed, not given on the command line
  OtherProgram desktop;
  auto leaveTwoSpareKeycodes = [&] {
    std::vector<uint8_t> spare = desktop.SpareKeycodes();
    ASSERT_GE(spare.size(), 2u);
    spare.resize(2);
    desktop.TakeSpareKeycodesBut(spare);
  };
  auto signedOn = [&](int times) {
    return WaitFor([&] {
      const std::vector<std::string> lines = log.Lines();
      return std::count(lines.begin(), lines.end(), "password right") == times;
    });
  };
  // AOL reads the Enter before the typing has its answer and gives the
  // borrowed keycodes back: the keyboard is looked at once the supervisor
  // has the outcome.
  auto keycodesGivenBack = [&] {
    ASSERT_TRUE(TickUntil([&] { return State().typePasswordPending == 0; }));
    EXPECT_EQ(desktop.SpareKeycodes().size(), 2u);
  };
  leaveTwoSpareKeycodes();
  SignOn();
  ASSERT_TRUE(signedOn(1));
  keycodesGivenBack();
  for (int time = 2; time <= 3; ++time) {
    SCOPED_TRACE(time);
    if (time == 3) {
      ASSERT_TRUE(RunProgram({"setxkbmap", "fr"}));
      leaveTwoSpareKeycodes();
    }
    // Signed off, the supervisor sees the session end and types the
    // password again into the sign-on window that follows.
    ASSERT_TRUE(TickUntil([&] { return State().sessionActive == 1; }));
    kill(processes.started[0], SIGUSR1);
    ASSERT_TRUE(TickUntil([&] { return State().typePasswordPending == 1; }));
    supervisor->Tick();
    EXPECT_TRUE(signedOn(time)) << "keys: " << ::testing::PrintToString(log.Keys());
    keycodesGivenBack();
  }
}

}  // namespace
