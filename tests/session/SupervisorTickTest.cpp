#include "session/SessionSupervisor.h"

#include "session/testing/SupervisorTestAccess.h"
#include "tests/session/SessionParts.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using Action = MemoryWindowSystem::Action;

class SupervisorTickTest : public testing::Test, protected SessionParts {
 protected:
  SupervisorTickTest() {
    settings.autoStart = 1;
    settings.aolPath = "/opt/aol";
    settings.aolStrings[kAolExeName] = "aolsim";
    settings.login = "jean";
    settings.password = "sé1";
  }

  void Ticks(int n) {
    for (int i = 0; i < n; ++i) supervisor.Tick();
  }
  // Launch, sign-on window found, password typed: the supervisor then watches.
  WindowHandle SignOn() {
    supervisor.Tick();  // launches
    world.StartAol();
    const WindowHandle field = world.AddSignOn();
    supervisor.Tick();  // finds the sign-on window
    supervisor.Tick();  // types the password
    return field;
  }
  // A recognised session: the welcome caption seen on six ticks.
  void SessionUp() {
    SignOn();
    world.RemoveChildren();
    world.AddWelcome();
    Ticks(6);
  }

  HookTrail trail;
  SessionHooks hooks = trail.Hooks();
  SessionSupervisor supervisor{Context(), hooks};
  SessionState& state = SupervisorTestAccess::StateOf(supervisor);
};

TEST_F(SupervisorTickTest, LaunchesOnceWithAutoStartAndAwaitsTheSignOn) {
  Ticks(3);
  ASSERT_EQ(processes.launches.size(), 1u);
  EXPECT_EQ(processes.launches[0], (std::vector<std::string>{"/opt/aol/aolsim", "-njean"}));
  EXPECT_TRUE(processes.environments[0].empty());
  EXPECT_EQ(state.launchPending, 1);
  EXPECT_EQ(state.launchDone, 1);
}

TEST_F(SupervisorTickTest, ATickThatCannotSeeNeitherStartsAolNorEndsTheSession) {
  world.windows.SetBlind(true);
  Ticks(2);
  EXPECT_TRUE(processes.launches.empty()) << "AOL may be running, unseen";
  world.windows.SetBlind(false);
  SessionUp();
  ASSERT_EQ(state.sessionActive, 1);
  world.windows.SetBlind(true);
  Ticks(3);
  EXPECT_EQ(state.sessionActive, 1);
  EXPECT_EQ(trail.calls, std::vector<std::string>{"recognised"});
  EXPECT_EQ(state.confirmCountdown, 0);
  world.windows.SetBlind(false);
  supervisor.Tick();
  EXPECT_EQ(trail.calls, std::vector<std::string>{"recognised"}) << "the session goes on where it was";
  EXPECT_EQ(processes.launches.size(), 1u);
}

TEST_F(SupervisorTickTest, NoLaunchWithoutAutoStart) {
  settings.autoStart = 0;
  Ticks(2);
  EXPECT_TRUE(processes.launches.empty());
}

TEST_F(SupervisorTickTest, SignOnFoundOneTickAndPasswordTypedTheNext) {
  supervisor.Tick();
  world.StartAol();
  const WindowHandle field = world.AddSignOn();
  supervisor.Tick();
  EXPECT_EQ(state.typePasswordPending, 1);
  EXPECT_EQ(state.launchPending, 0);
  EXPECT_TRUE(world.windows.Actions().empty());
  supervisor.Tick();
  EXPECT_EQ(world.windows.TypedText(field), "sé1");
  EXPECT_EQ(world.windows.Actions().back(), (Action{Action::kEnter, field}));
  EXPECT_EQ(state.typePasswordPending, 0);
}

TEST_F(SupervisorTickTest, SignOnWindowWithoutAwaitedLaunchIsOnlyRecorded) {
  settings.autoStart = 0;
  world.StartAol();  // started by the user: no sign-on window is awaited
  world.AddSignOn();
  supervisor.Tick();
  EXPECT_NE(aol.signOnWindow, kNoWindow);
  EXPECT_EQ(state.typePasswordPending, 0);
}

TEST_F(SupervisorTickTest, SessionRecognisedOnTheSixthTickWithTheCaptionNotTheFifth) {
  SignOn();
  world.RemoveChildren();
  world.AddWelcome();
  Ticks(2);
  world.RemoveChildren();  // a tick without the caption keeps the countdown
  supervisor.Tick();
  world.AddWelcome(" Bienvenue, jean");
  Ticks(3);
  EXPECT_TRUE(trail.calls.empty());
  EXPECT_EQ(state.confirmCountdown, 0);
  supervisor.Tick();
  EXPECT_EQ(trail.calls, std::vector<std::string>{"recognised"});
  EXPECT_EQ(state.sessionActive, 1);
  Ticks(3);
  EXPECT_EQ(trail.calls.size(), 1u);
}

TEST_F(SupervisorTickTest, CaptionGoneEndsTheSessionAndAwaitsTheSignOn) {
  SessionUp();
  world.RemoveChildren();
  supervisor.Tick();
  EXPECT_EQ(trail.calls, (std::vector<std::string>{"recognised", "ended"}));
  EXPECT_EQ(state.sessionActive, 0);
  EXPECT_EQ(state.launchPending, 1);
  EXPECT_EQ(state.confirmCountdown, 5);
  world.AddSignOn("A Bientôt");
  supervisor.Tick();
  EXPECT_EQ(state.typePasswordPending, 1);
}

TEST_F(SupervisorTickTest, FailureBoxIsClosedAndNothingElseHappensThatTick) {
  supervisor.Tick();
  world.StartAol();
  world.AddSignOn();
  supervisor.Tick();
  const WindowHandle box = world.windows.Add(kNoWindow, "AOL Modal", "La connexion a échoué");
  world.windows.ClearActions();
  supervisor.Tick();
  EXPECT_EQ(world.windows.Actions(), (std::vector<Action>{{Action::kClose, box}}));
  EXPECT_EQ(state.typePasswordPending, 1);
  supervisor.Tick();
  EXPECT_EQ(state.typePasswordPending, 0);
}

TEST_F(SupervisorTickTest, FailureBoxCaptionMustMatchWhole) {
  SignOn();
  world.windows.Add(kNoWindow, "AOL Modal", "La connexion a échoué !");
  world.windows.ClearActions();
  supervisor.Tick();
  for (const Action& action : world.windows.Actions()) EXPECT_NE(action.kind, Action::kClose);
}

TEST_F(SupervisorTickTest, EmptyFailureCaptionClosesNoUntitledWindow) {
  settings.aolStrings[kAolConnectionErrorString] = "";
  SignOn();
  world.windows.Add(kNoWindow, "Other", "");
  world.windows.ClearActions();
  supervisor.Tick();
  for (const Action& action : world.windows.Actions()) EXPECT_NE(action.kind, Action::kClose);
}

struct TypingCase {
  const char* login;
  const char* password;
  int forceRouteDialer;
  int passwordOnCommandLine;  // the user's choice
  bool notice;
  std::vector<std::string> argv;
  const char* typed;  // nullptr: not even Enter
};

TEST_F(SupervisorTickTest, CommandLineAndTypingFollowLoginPasswordAndForceRouteDialer) {
  const TypingCase cases[] = {
      {"", "sé1", 0, 0, false, {"/opt/aol/aolsim"}, "sé1"},
      {"", "", 0, 0, false, {"/opt/aol/aolsim"}, nullptr},
      {"jean", "sé1", 1, 0, false, {"/opt/aol/aolsim", "-njean"}, "sé1"},
      {"jean", "", 0, 0, false, {"/opt/aol/aolsim", "-njean"}, nullptr},
      // The password reaches the command line, where every local user reads
      // it, only by the user's choice, and never with AOL 7.0.
      {"jean", "sé1", 0, 0, false, {"/opt/aol/aolsim", "-njean"}, "sé1"},
      {"jean", "sé1", 0, 1, false, {"/opt/aol/aolsim", "-njean", "-psé1"}, "sé1"},
      {"jean", "sé1", 1, 1, false, {"/opt/aol/aolsim", "-njean"}, "sé1"},
      {"", "sé1", 0, 1, false, {"/opt/aol/aolsim"}, "sé1"},
      {"jean dupont", "a b", 0, 1, true, {"/opt/aol/aolsim", "-njean dupont", "-pa b"}, "a b"},
  };
  for (const TypingCase& c : cases) {
    SCOPED_TRACE(std::string(c.login) + " / " + c.password);
    AolWorld each;
    FakeProcesses launcher;
    AolWindows found;
    Settings s = settings;
    s.login = c.login;
    s.password = c.password;
    s.forceRouteDialer = c.forceRouteDialer;
    s.passwordOnCommandLine = c.passwordOnCommandLine;
    SessionSupervisor tick({each.windows, launcher, surface, s, found}, hooks);
    tick.Tick();
    each.StartAol();
    const WindowHandle field = each.AddSignOn("Connexion", c.notice);
    tick.Tick();
    tick.Tick();
    ASSERT_EQ(launcher.launches.size(), 1u);
    EXPECT_EQ(launcher.launches[0], c.argv);
    if (c.typed) {
      EXPECT_EQ(each.windows.TypedText(field), c.typed);
      EXPECT_EQ(each.windows.Actions().back(), (Action{Action::kEnter, field}));
    } else {
      EXPECT_TRUE(each.windows.Actions().empty());
    }
  }
}

TEST_F(SupervisorTickTest, AWindowsProgramStartsThroughWineInThePrefixOfTheSettings) {
  struct Case {
    const char* folder;
    const char* program;
    std::vector<std::string> argv;
    std::vector<std::string> environment;
  };
  const Case cases[] = {
      // "%s\%s" for a Windows folder, which Wine reads as it stands.
      {"C:\\Program Files\\AOL 6.0", "waol.exe", {"wine-8", "C:\\Program Files\\AOL 6.0\\waol.exe", "-njean"},
       {"WINEPREFIX=/home/jean/.wine-aol"}},
      {"\\\\serveur\\aol", "waol", {"wine-8", "\\\\serveur\\aol\\waol", "-njean"}, {"WINEPREFIX=/home/jean/.wine-aol"}},
      // A .exe in a folder of this system: Wine takes the Unix path.
      {"/home/jean/aol", "WAOL.EXE", {"wine-8", "/home/jean/aol/WAOL.EXE", "-njean"}, {"WINEPREFIX=/home/jean/.wine-aol"}},
      {"/opt/aol", "aolsim", {"/opt/aol/aolsim", "-njean"}, {}},
      {"c:", "waol.exe", {"wine-8", "c:\\waol.exe", "-njean"}, {"WINEPREFIX=/home/jean/.wine-aol"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    AolWorld each;
    FakeProcesses launcher;
    AolWindows found;
    Settings s = settings;
    s.aolPath = c.folder;
    s.aolStrings[kAolExeName] = c.program;
    s.wineProgram = "wine-8";
    s.winePrefix = "/home/jean/.wine-aol";
    SessionSupervisor tick({each.windows, launcher, surface, s, found}, hooks);
    tick.Tick();
    ASSERT_EQ(launcher.launches.size(), 1u);
    EXPECT_EQ(launcher.launches[0], c.argv);
    EXPECT_EQ(launcher.environments[0], c.environment);
  }
}

TEST_F(SupervisorTickTest, NoticeAfterTheFieldMeansNoTyping) {
  supervisor.Tick();
  world.StartAol();
  const WindowHandle signOn = world.windows.Add(world.frame, "AOL Child", "Connexion");
  world.windows.Add(signOn, "_AOL_Edit", "");
  world.windows.Add(signOn, "_AOL_Static", "Mot de passe enregistré");
  Ticks(2);
  EXPECT_TRUE(world.windows.Actions().empty());
  EXPECT_EQ(state.typePasswordPending, 0);
}

TEST_F(SupervisorTickTest, PasswordTheKeyboardCannotMakeIsTriedAgainThenLeftToTheUser) {
  world.windows.SetUntypable(U"é");
  const WindowHandle field = SignOn();
  // Nothing typed, and the password is still due on the next ticks.
  EXPECT_EQ(world.windows.TypedText(field), "");
  EXPECT_EQ(state.typePasswordPending, 1);
  EXPECT_EQ(state.launchPending, 0);
  Ticks(kPasswordTypingTries - 2);
  EXPECT_EQ(state.typePasswordPending, 1);
  // After the last try the supervisor watches, for a sign-on made by hand.
  supervisor.Tick();
  EXPECT_EQ(state.typePasswordPending, 0);
  world.RemoveChildren();
  world.AddWelcome();
  Ticks(6);
  EXPECT_EQ(trail.calls, std::vector<std::string>{"recognised"});
  EXPECT_EQ(world.windows.TypedText(field), "");
}

TEST_F(SupervisorTickTest, PasswordTypedOnARetryIsNotTypedAgain) {
  world.windows.SetUntypable(U"é");
  const WindowHandle field = SignOn();
  world.windows.SetUntypable(U"");  // the keyboard can make it now
  Ticks(3);
  EXPECT_EQ(world.windows.TypedText(field), "sé1");
  EXPECT_EQ(state.typePasswordPending, 0);
}

// An AOL busy when its keys come reads them in its own time: the ticks go on
// meanwhile, and the password is typed once.
TEST_F(SupervisorTickTest, PasswordReadLateIsAwaitedOverTheTicksAndNotTypedAgain) {
  world.windows.HoldTypingOutcomes();
  const WindowHandle field = SignOn();
  EXPECT_EQ(world.windows.TypedText(field), "sé1");
  Ticks(4);
  EXPECT_EQ(state.typePasswordPending, 1) << "still reading";
  EXPECT_EQ(world.windows.TypedText(field), "sé1") << "typed once";
  world.windows.GiveTypingOutcome(TypingOutcome::kTyped);
  supervisor.Tick();
  EXPECT_EQ(state.typePasswordPending, 0);
  EXPECT_EQ(state.launchPending, 0);
}

TEST_F(SupervisorTickTest, PasswordTheReceiverDidNotReadInTimeIsLeftToTheUser) {
  world.windows.HoldTypingOutcomes();
  const WindowHandle field = SignOn();
  world.windows.GiveTypingOutcome(TypingOutcome::kNotRead);
  Ticks(3);
  EXPECT_EQ(state.typePasswordPending, 0) << "keys may have reached the field wrong: not typed over them";
  EXPECT_EQ(world.windows.TypedText(field), "sé1");
}

TEST_F(SupervisorTickTest, AolGoneDuringASessionEndsItAtOnceAndTheSignOnIsAwaited) {
  SessionUp();
  world.windows.Remove(world.frame);
  supervisor.Tick();
  EXPECT_EQ(trail.calls, (std::vector<std::string>{"recognised", "ended"}));
  EXPECT_EQ(state.confirmCountdown, 5);
  EXPECT_EQ(state.sessionActive, 0);
  EXPECT_EQ(state.launchPending, 1);
  supervisor.Tick();
  EXPECT_EQ(trail.calls.size(), 2u) << "ended once";
  EXPECT_EQ(processes.launches.size(), 1u);  // launched once in the run
  world.StartAol();
  world.AddSignOn();
  supervisor.Tick();
  EXPECT_EQ(state.typePasswordPending, 1) << "AOL back: its sign-on awaited as after any session";
}

TEST_F(SupervisorTickTest, DiscoveryFinishingAfterTheSessionEndedStillSetsItActive) {
  SessionUp();
  world.RemoveChildren();
  supervisor.Tick();
  ASSERT_EQ(state.sessionActive, 0);
  state.launchDone = 0;
  state.discoveryDone.Raise();
  supervisor.Tick();
  EXPECT_EQ(trail.calls, (std::vector<std::string>{"recognised", "ended", "addresses"}));
  EXPECT_EQ(state.sessionActive, 1);
  EXPECT_EQ(state.launchDone, 1);
  EXPECT_FALSE(state.discoveryDone.Raised());
  EXPECT_EQ(state.launchPending, 1);
}

TEST_F(SupervisorTickTest, PublicAddressMarksTheRunAsHavingHadASession) {
  state.publicAddressDone.Raise();
  supervisor.Tick();
  EXPECT_EQ(trail.calls, std::vector<std::string>{"public"});
  EXPECT_EQ(state.sessionSeen, 1);
  EXPECT_FALSE(state.publicAddressDone.Raised());
}

TEST_F(SupervisorTickTest, HideAolHidesTheAwaitedAolAndNamesTheButton) {
  settings.hideAol = 1;
  supervisor.Tick();
  world.StartAol();
  supervisor.Tick();
  EXPECT_FALSE(world.windows.IsVisible(world.frame));
  EXPECT_EQ(surface.buttonTexts, std::vector<std::string>{"Affiche AOL"});
}

TEST_F(SupervisorTickTest, HideIconifiesTheMainWindowOnce) {
  settings.hide = 1;
  Ticks(3);
  EXPECT_EQ(surface.iconified, 1);
}

TEST_F(SupervisorTickTest, BannerPointerIsAHandInsideAndTheArrowOnceOutside) {
  surface.pointer = {20, 20};
  supervisor.Tick();
  EXPECT_EQ(state.bannerHandCursor, 1);
  surface.pointer = {200, 200};
  Ticks(2);
  EXPECT_EQ(surface.pointerShapes, (std::vector<PointerShape>{PointerShape::kHand, PointerShape::kArrow}));
  EXPECT_EQ(state.bannerHandCursor, 0);
}

TEST_F(SupervisorTickTest, StoppedSupervisorDoesNothingButThePointer) {
  state.supervisorStopped = 1;
  state.discoveryDone.Raise();
  surface.pointer = {20, 20};
  EXPECT_FALSE(supervisor.Tick());
  EXPECT_TRUE(processes.launches.empty());
  EXPECT_TRUE(trail.calls.empty());
  EXPECT_EQ(surface.pointerShapes, std::vector<PointerShape>{PointerShape::kHand});
}

}  // namespace

namespace {

// A worker publishes its result and then its done flag; the tick that takes
// the flag must see the whole result (run under ThreadSanitizer too).
TEST(SupervisorWorkerTest, ResultsWrittenBeforeTheDoneFlagAreSeenByTheTick) {
  MemoryWindowSystem windows;
  FakeProcesses processes;
  FakeSurface surface;
  Settings settings;
  AolWindows aol;
  std::string serverAddressText;
  std::string seen;
  SessionHooks hooks;
  hooks.OnAddressesKnown = [&] { seen = serverAddressText; };
  SessionSupervisor supervisor({windows, processes, surface, settings, aol}, hooks);
  std::thread discovery([&] {
    serverAddressText = " 10.  0.  0.  1";
    supervisor.DiscoveryDone().Raise();
  });
  while (seen.empty()) supervisor.Tick();
  discovery.join();
  EXPECT_EQ(seen, " 10.  0.  0.  1");
  EXPECT_EQ(supervisor.State().sessionActive, 1);
}

}  // namespace
