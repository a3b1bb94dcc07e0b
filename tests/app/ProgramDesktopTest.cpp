// The real program on a desktop of its own: its tray icon, its menu, its
// minimising, its quit question and the end of the user's session, driven
// with the pointer and the keys as a user would.

#include <signal.h>

#include <QImage>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/process/Process.h"
#include "platform/registry/RegKey.h"
#include "resources/Images.h"
#include "resources/ResourceIds.h"
#include "settings/SettingsStore.h"
#include "tests/app/ProgramOnDesktop.h"
#include "tests/support/WaitFor.h"

namespace {

using namespace std::chrono_literals;

// Longer than any desktop's double-click time.
constexpr auto kPastDoubleClick = 1500ms;

// The aolsim processes running with this test's log, whoever started them.
std::size_t RunningAolsims(const std::string& logPath) {
  // A process is recognised by one whole variable of its environment, so aolsim programs of
  // another test, with another log path, are not counted.
  const std::string mark = "AOLSIM_LOG=" + logPath;
  std::size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    // Entries of /proc that are no process, or whose process has just ended, have no readable exe
    // link. The error then gives an empty path, its file name differs from aolsim, and the entry
    // is skipped without an exception.
    std::error_code ignored;
    if (std::filesystem::read_symlink(entry.path() / "exe", ignored).filename() != "aolsim") continue;
    std::ifstream environment(entry.path() / "environ", std::ios::binary);
    // The kernel separates the variables in environ with NUL bytes, not line breaks. The
    // comparison takes the full entry, so a log path that merely begins with this one does not
    // match.
    for (std::string variable; std::getline(environment, variable, '\0');) {
      if (variable == mark) ++count;
    }
  }
  return count;
}

// The program's session log, which says what the supervisor saw.
constexpr const char* kSessionLog = "QT_LOGGING_RULES=orvandile.session.info=true";

// Fixture for a desktop with a notification area. Its tests start the program with StartWithAolsim
// or with settings of their own, wait on the session log where the supervisor's view matters, and
// use the stored PingTime to tell whether the program saved as it ended.
class ProgramDesktopTest : public ProgramOnDesktop {
 protected:
  void SetUp() override {
    ProgramOnDesktop::SetUp();
    // Descriptor 2 is standard error, where Qt's log lines go by default. AwaitConnected reads
    // them from there, so both this and the logging rule must be set before the program starts.
    programOptions_.pipeDescriptor = 2;
    programOptions_.environment.push_back(kSessionLog);
  }
  // AOL started; without a password it waits at its sign-on window.
  void StartWithAolsim(bool signsOn = true) {
    Settings settings = AolsimSettings();
    // The copy is changed before StartProgram gets it. With an empty password AOL never reaches
    // its welcome, so a test can count on the program not being connected.
    if (!signsOn) settings.password.clear();
    StartProgram(settings);
    ASSERT_TRUE(WaitFor([&] { return windows_->IsVisible(AolFrame()); }, 15s)) << "aolsim was not started";
    ASSERT_TRUE(WaitFor([&] { return TrayIconWindow() != kNoWindow; }, 10s)) << "no icon in the notification area";
  }
  // AOL's welcome shown, and seen by a watching tick since.
  void AwaitConnected() {
    // Two waits, because AOL showing its welcome and the supervisor noticing it are separate
    // moments. A test that acts after the first alone could still find the program believing it is
    // not connected. The first wait also tells a failure of AOL from one of the supervisor.
    ASSERT_TRUE(aolsimLog_.WaitForLine("welcome Bienvenue, jean"));
    ASSERT_TRUE(program_.ReadUntil("orvandile.session: AOL shows its welcome caption", 20s))
        << "the supervisor never saw AOL's welcome";
  }
  bool AolShown() { return windows_->IsVisible(AolFrame()); }
  // A missing number reads as 0, which differs from both the 5 the tests expect and the 42 they
  // plant, so a lost value cannot pass as a saved one.
  static uint32_t StoredPingTime() { return RegKey::Open(kSettingsKey).ReadNumber("PingTime").value_or(0); }
  // Changed behind the program's back: its own value comes back when it saves.
  static void ChangeStoredPingTime() { RegKey::Create(kSettingsKey).WriteNumber("PingTime", 42); }
  // For copies started beside program_: nobody reads their output.
  static ChildOptions Quiet() {
    ChildOptions options;
    options.quiet = true;
    return options;
  }
};

TEST_F(ProgramDesktopTest, TrayIconClicksToggleAolAfterTheDoubleClickTimeOrShowTheWindow) {
  StartWithAolsim();
  EXPECT_TRUE(windows_->IsVisible(TrayIconWindow())) << "embedded and shown in the notification area";

  ClickWindow(TrayIconWindow());
  // Looked at once, without waiting: the toggle must hold back until the double-click time has
  // passed, since a second click could still follow.
  EXPECT_TRUE(AolShown()) << "a press alone toggles nothing yet";
  EXPECT_TRUE(WaitFor([&] { return !AolShown(); })) << "a single click hides AOL";

  // The window has to be hidden first, or the double click would have nothing visible to change.
  ClickControl(1011);  // OK hides the main window
  ASSERT_TRUE(WaitFor([&] { return !windows_->IsVisible(MainWindow()); }));
  ClickWindow(TrayIconWindow(), 1, 2);
  EXPECT_TRUE(WaitFor([&] { return windows_->IsVisible(MainWindow()); })) << "a double click shows the window";
  // A toggle wrongly left pending by the first of the two clicks would fire within this time. AOL
  // was hidden by the single click above, so it would then be visible again.
  std::this_thread::sleep_for(kPastDoubleClick);
  EXPECT_FALSE(AolShown()) << "and toggles nothing";
}

// Hidden by OK, by minimising or from the tray menu and shown again from the
// icon, the window comes back where the user left it, every time.
TEST_F(ProgramDesktopTest, TheWindowComesBackWhereItWasAfterAHideAndAShow) {
  StartWithAolsim(false);
  const WindowHandle main = MainWindow();
  const auto place = [&] { return reader_->Box(main); };
  ScreenBox before;
  // The place counts as settled when two polls in a row read the same x and y and the box has a
  // width. A place read earlier could still be changed by the window manager, and each later
  // comparison would then fail.
  ASSERT_TRUE(WaitFor([&] {
    const ScreenBox last = before;
    before = place();
    return before.width > 0 && before.x == last.x && before.y == last.y;
  })) << "placed by the window manager";
  // Moved as the user drags it, to where the window manager would not put it.
  const auto moveAway = [&] {
    ASSERT_TRUE(RunProgram({"xdotool", "windowmove", "--sync", std::to_string(main), "40", "30"}));
    // The wait needs a real change of place: a window already standing at the target would fail
    // here.
    ASSERT_TRUE(WaitFor([&] { return place().x != before.x || place().y != before.y; })) << "not moved";
    // The new place becomes the reference, for this row of the table and for the ones after it.
    before = place();
  };
  // The rows run in order and share the reference place. "OK again" therefore checks that the
  // place the window was dragged to survives a second hide, not just the one right after the move.
  const struct {
    const char* how;
    std::function<void()> hide;
  } hides[] = {
      {"OK", [&] { ClickControl(1011); }},
      {"minimised", [&] { RunProgram({"xdotool", "windowminimize", std::to_string(main)}); }},
      {"moved, then OK", [&] {
         moveAway();
         ClickControl(1011);
       }},
      {"OK again", [&] { ClickControl(1011); }},
  };
  for (const auto& hide : hides) {
    hide.hide();
    // An ASSERT inside a lambda or a helper leaves only that function. Without this check the loop
    // would go on with a window that was never moved or hidden.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitFor([&] { return !windows_->IsVisible(main); })) << hide.how;
    ClickWindow(TrayIconWindow(), 1, 2);
    ASSERT_TRUE(WaitFor([&] { return windows_->IsVisible(main); })) << hide.how;
    ScreenBox after;
    // Where the window manager put its frame, once it has.
    WaitFor([&] {
      after = place();
      return after.x == before.x && after.y == before.y;
    });
    EXPECT_EQ(std::make_pair(after.x, after.y), std::make_pair(before.x, before.y)) << hide.how;
  }
}

// The program's icon as the window manager reads it from each window and
// box the program shows: the main window, the about box, the options
// dialog, the chat window, the quit question.
TEST_F(ProgramDesktopTest, EveryWindowAndBoxCarriesTheProgramsIcon) {
  // In this format a pixel reads as 0xAARRGGBB, the layout in which the window's icon pictures are
  // compared with it.
  const QImage icon = LoadIconImage(IDI_MAIN).convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(icon.size(), QSize(32, 32));
  // A window may carry pictures of several sizes. Those of another size are passed over, and the
  // first of 32 by 32 decides: one differing pixel, alpha included, means no. Pixels lie row after
  // row, so x=3, y=2 is entry 2 * 32 + 3 = 67.
  const auto carriesIcon = [&](WindowHandle window) {
    for (const WindowIcon& picture : reader_->Icons(window)) {
      if (picture.width != icon.width() || picture.height != icon.height()) continue;
      for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
          if (picture.argb[static_cast<std::size_t>(y * icon.width() + x)] != icon.pixel(x, y)) return false;
        }
      }
      return true;
    }
    return false;
  };
  // Finds a visible window of this program whose caption begins with the given text; rfind with
  // position 0 can match only at the start. The process check keeps out AOL's windows, and the
  // prefix allows for captions that go on after it.
  const auto programWindowNamed = [&](const std::string& start) {
    for (WindowHandle top : windows_->TopLevelWindows()) {
      if (windows_->OwnerProcessId(top) == program_.pid() && windows_->IsVisible(top) &&
          windows_->Caption(top).rfind(start, 0) == 0) {
        return top;
      }
    }
    return kNoWindow;
  };
  Settings settings = AolsimSettings();
  settings.chatID = 7;  // an account: the chat window opens at once
  settings.chatConf = 0;
  StartProgram(settings);
  ASSERT_TRUE(WaitFor([&] { return TrayIconWindow() != kNoWindow; }, 10s));
  // While AOL starts, its windows come up and take the focus, and the password
  // is typed into them: clicks and keys sent then could reach AOL instead.
  AwaitConnected();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(carriesIcon(MainWindow())) << "main window";

  // Each row opens one window with a main window button and closes it by keys before the next is
  // opened. The quit question depends on AOL being connected, which AwaitConnected made sure of,
  // and it is answered "Non" so that the program is still there for the last check.
  const struct {
    const char* caption;
    std::function<void()> open;
    std::vector<std::string> close;
  } windows[] = {
      {"Orvandile - A propos", [&] { ClickControl(1053); }, {"Return"}},
      {"Orvandile - Options", [&] { ClickControl(1039); }, {"Escape"}},
      {"Chat ...", [&] { ClickControl(1056); }, {"Escape"}},
      {"Orvandile - Fermeture en mode connecté", [&] { ClickControl(1010); }, {"Tab", "space"}},  // "Non"
  };
  for (const auto& shown : windows) {
    shown.open();
    if (HasFatalFailure()) return;
    WindowHandle window = kNoWindow;
    // The handle found is kept by the assignment inside the condition, for the steps after the
    // wait.
    ASSERT_TRUE(WaitFor([&] { return (window = programWindowNamed(shown.caption)) != kNoWindow; }, 10s))
        << shown.caption;
    // Polled, since a window can be visible a moment before its icon can be read.
    EXPECT_TRUE(WaitFor([&] { return carriesIcon(window); }, 2s)) << shown.caption;
    // The keys go to whichever window has the focus, so the right one is activated first.
    ASSERT_TRUE(RunProgram({"xdotool", "windowactivate", "--sync", std::to_string(window)}));
    ASSERT_TRUE(PressKeys(shown.close));
    EXPECT_TRUE(WaitFor([&] { return programWindowNamed(shown.caption) == kNoWindow; })) << shown.caption;
  }
}

TEST_F(ProgramDesktopTest, MinimisingLeavesTheScreenAndTheTaskBarAndKeepsTheIcon) {
  StartWithAolsim();
  const WindowHandle main = MainWindow();
  // Waited for first, so that the minimise request reaches a window the window manager already
  // handles, and its later absence from the list is a real change.
  ASSERT_TRUE(WaitFor([&] { return reader_->Managed(main); }));
  ASSERT_TRUE(RunProgram({"xdotool", "windowminimize", std::to_string(main)}));
  // Both are asked of the same poll: a window that was merely iconified is invisible too, but
  // stays in the window manager's list.
  EXPECT_TRUE(WaitFor([&] { return !windows_->IsVisible(main) && !reader_->Managed(main); }));
  EXPECT_TRUE(windows_->IsVisible(TrayIconWindow()));
  ChooseInTrayMenu({"d"});  // "&Dialogue de Orvandile"
  EXPECT_TRUE(WaitFor([&] { return windows_->IsVisible(main) && reader_->Managed(main); }));
}

TEST_F(ProgramDesktopTest, SettingHideSendsTheWindowToTheNotificationAreaAtStart) {
  Settings settings = AolsimSettings();
  settings.hide = 1;
  StartProgram(settings);
  const WindowHandle main = MainWindow();
  EXPECT_TRUE(WaitFor([&] { return !windows_->IsVisible(main) && !reader_->Managed(main); }));
  // A window not yet shown also passes the wait above. Looking again later catches one that
  // appears after all.
  std::this_thread::sleep_for(kPastDoubleClick);
  EXPECT_FALSE(windows_->IsVisible(main)) << "and stays there";
  ASSERT_TRUE(WaitFor([&] { return TrayIconWindow() != kNoWindow; }));
  ClickWindow(TrayIconWindow(), 1, 2);
  EXPECT_TRUE(WaitFor([&] { return windows_->IsVisible(main); }));
}

TEST_F(ProgramDesktopTest, TrayMenuItemsAct) {
  StartWithAolsim(false);
  ChooseInTrayMenu({"o"});  // "A propos de &Orvandile"
  ASSERT_TRUE(WaitFor([&] { return windows_->IsVisible(ProgramWindow("Orvandile - A propos")); }));
  PressKeys({"Return"});
  EXPECT_TRUE(WaitFor([&] { return ProgramWindow("Orvandile - A propos") == kNoWindow; }));

  ChooseInTrayMenu({"a"});  // "Afficher &Aol"
  EXPECT_TRUE(WaitFor([&] { return !AolShown(); }));
  // Without a letter to press, the item is reached by arrows: the first Down selects the first
  // item, the second Down the second.
  ChooseInTrayMenu({"Down", "Down", "Return"});  // now plain "Affiche AOL", the second item
  EXPECT_TRUE(WaitFor([&] { return AolShown(); }));

  ClickControl(1011);
  ASSERT_TRUE(WaitFor([&] { return !windows_->IsVisible(MainWindow()); }));
  ChooseInTrayMenu({"d"});
  EXPECT_TRUE(WaitFor([&] { return windows_->IsVisible(MainWindow()); }));

  // With nothing selected yet, Up wraps round to the end of the menu.
  ChooseInTrayMenu({"Up", "Return"});  // "Quitter", the last item
  EXPECT_EQ(ProgramExit(), 0) << "not connected yet: no question";
}

TEST_F(ProgramDesktopTest, AlwaysOnTopBoxPutsTheWindowAboveTheOthersAndBack) {
  StartWithAolsim(false);
  const WindowHandle main = MainWindow();
  EXPECT_FALSE(reader_->HasState(main, "_NET_WM_STATE_ABOVE"));
  ClickControl(1050);  // "Toujours visible"
  EXPECT_TRUE(WaitFor([&] { return reader_->HasState(main, "_NET_WM_STATE_ABOVE"); }));
  EXPECT_TRUE(windows_->IsVisible(main)) << "without being hidden on the way";
  ClickControl(1050);
  EXPECT_TRUE(WaitFor([&] { return !reader_->HasState(main, "_NET_WM_STATE_ABOVE"); }));
}

TEST_F(ProgramDesktopTest, QuitWhileConnectedAsksNoKeepsRunningYesSavesAndEnds) {
  StartWithAolsim();
  AwaitConnected();
  const std::string question = "Orvandile - Fermeture en mode connecté";
  ClickControl(1010);
  ASSERT_TRUE(WaitFor([&] { return windows_->IsVisible(ProgramWindow(question)); })) << "no question";
  PressKeys({"Tab", "space"});  // "Non"
  EXPECT_TRUE(WaitFor([&] { return ProgramWindow(question) == kNoWindow; }));
  // An empty result means the second ran out with the program still alive; any exit code would be
  // a failure.
  EXPECT_FALSE(program_.WaitForExit(1s).has_value()) << "No keeps the program running";

  // Plants 42 in the store. If the program ended without saving, 42 would still be read below
  // instead of its own 5.
  ChangeStoredPingTime();
  ClickControl(1010);
  ASSERT_TRUE(WaitFor([&] { return windows_->IsVisible(ProgramWindow(question)); }));
  PressKeys({"Return"});  // "Oui", the default button
  EXPECT_EQ(ProgramExit(), 0);
  EXPECT_EQ(StoredPingTime(), 5u) << "saved as it ended";
}

TEST_F(ProgramDesktopTest, EndOfTheUserSessionEndsAolAndSavesTheSettings) {
  StartWithAolsim();
  // Noted while the window exists: once AOL has ended, no window is left to ask for its owner.
  const int aolsim = windows_->OwnerProcessId(AolFrame());
  ChangeStoredPingTime();
  // SIGTERM stands for the end of the session; the program must take it as an orderly end, with
  // exit code 0 and its settings written.
  kill(program_.pid(), SIGTERM);
  EXPECT_EQ(ProgramExit(), 0);
  EXPECT_TRUE(WaitFor([&] { return !ProcessExists(aolsim); })) << "AOL is ended with the session";
  EXPECT_EQ(StoredPingTime(), 5u);
}

TEST_F(ProgramDesktopTest, TheXServerGoingAwayEndsTheProgramWithItsSettingsSaved) {
  // The check also guards the kill below: a pid of 0 or less would send the signal to a whole
  // group of processes, the test among them.
  if (desktop_.ServerPid() <= 0) GTEST_SKIP() << "the X server is not this test's own";
  StartWithAolsim();
  ChangeStoredPingTime();
  // SIGKILL gives the server no chance to close its clients in order; the program simply loses its
  // connection.
  ASSERT_EQ(kill(desktop_.ServerPid(), SIGKILL), 0);
  EXPECT_EQ(ProgramExit(), 0);
  EXPECT_EQ(StoredPingTime(), 5u) << "saved as it ended";
}

TEST_F(ProgramDesktopTest, ASecondCopyShowsTheFirstOnesWindowAndEnds) {
  Settings settings = AolsimSettings();
  // The first copy starts hidden, so when its window shows up later, that can be put down to the
  // second copy.
  settings.hide = 1;
  StartProgram(settings);
  const WindowHandle main = MainWindow();
  ASSERT_TRUE(WaitFor([&] { return !windows_->IsVisible(main); })) << "in the notification area";
  ChildProgram second;
  std::string why;
  // Started on its own rather than through StartProgram, so program_ still stands for the first
  // copy.
  ASSERT_TRUE(second.Start({AolsimFolder() + "/orvandile"}, Quiet(), &why)) << why;
  EXPECT_EQ(second.WaitForExit(10s), 0);
  EXPECT_TRUE(WaitFor([&] { return windows_->IsVisible(main); })) << "the first one's window shown";
  EXPECT_TRUE(ProcessExists(program_.pid())) << "the first one runs on";
}

TEST_F(ProgramDesktopTest, TwoCopiesStartedAtOnceLeaveOneRunning) {
  // StartProgram is not used here, so the settings both copies read must be stored beforehand.
  SaveSettings(AolsimSettings(), nullptr);
  ChildProgram copies[2];
  std::string why;
  for (ChildProgram& copy : copies) ASSERT_TRUE(copy.Start({AolsimFolder() + "/orvandile"}, Quiet(), &why)) << why;
  ASSERT_TRUE(WaitFor([&] { return windows_->IsVisible(MainWindow()); }, 20s));
  // Either copy may win the race. The owner of the main window is the one that stayed: if that is
  // copies[1], then copies[0] must end, and the other way round.
  const int owner = windows_->OwnerProcessId(MainWindow());
  ChildProgram& other = copies[0].pid() == owner ? copies[1] : copies[0];
  EXPECT_EQ(other.WaitForExit(10s), 0) << "the second ends";
  EXPECT_TRUE(ProcessExists(owner));
  EXPECT_TRUE(WaitFor([&] { return windows_->IsVisible(AolFrame()); }, 15s)) << "one AOL started";
  // The second copy has ended: an AOL it had started would be running now,
  // window or not yet.
  EXPECT_EQ(RunningAolsims(aolsimLog_.Path()), 1u);
  // program_ stands for neither copy, so the test ends the remaining one itself and waits for
  // both.
  kill(owner, SIGTERM);
  for (ChildProgram& copy : copies) copy.WaitForExit(10s);
}

TEST_F(ProgramDesktopTest, WithoutAWorkingAgentTheProgramRunsItsSessionAndEnds) {
  const std::string notALibrary = registry_.folder() + "/not-a-library.so";
  // A file that exists and can be read but is plain text, so it fails at loading and not at the
  // search for it.
  std::ofstream(notALibrary) << "pas une bibliothèque\n";
  const struct {
    const char* what;
    std::string path;
  } agents[] = {
      {"missing", registry_.folder() + "/none.so"},
      {"not a library", notALibrary},
      {"a library without the entry points", AolsimFolder() + "/orv_empty_module.so"},
  };
  for (const auto& agent : agents) {
    SCOPED_TRACE(agent.what);
    // Replaces the list instead of adding to it, so that no agent path of an earlier round stays
    // in it. That also drops the logging rule from SetUp, which AwaitConnected needs, so it is
    // given again.
    programOptions_.environment = {"ORVANDILE_MIB_AGENT=" + agent.path, kSessionLog};
    StartWithAolsim();
    AwaitConnected();
    // Planted anew in each round; otherwise a 5 saved by the round before could hide that this one
    // saved nothing.
    ChangeStoredPingTime();
    kill(program_.pid(), SIGTERM);
    EXPECT_EQ(ProgramExit(), 0);
    EXPECT_EQ(StoredPingTime(), 5u);
  }
}

// A desktop without a notification area: hidden, the window could never come back.
class ProgramWithoutTrayTest : public ProgramOnDesktop {
 protected:
  // The false leaves the notification area out of the desktop; a test can still add one later with
  // StartTrayHost.
  ProgramWithoutTrayTest() : ProgramOnDesktop(false) {}
};

TEST_F(ProgramWithoutTrayTest, MinimisingAndSettingHideLeaveTheWindowInTheTaskBar) {
  Settings settings = AolsimSettings();
  settings.hide = 1;
  StartProgram(settings);
  const WindowHandle main = MainWindow();
  ASSERT_TRUE(WaitFor([&] { return !windows_->IsVisible(main); })) << "iconified by Hide";
  std::this_thread::sleep_for(kPastDoubleClick);
  // Being invisible does not tell iconified from withdrawn. An iconified window is still listed
  // and has the hidden state, so the user can bring it back from the task bar.
  EXPECT_TRUE(reader_->Managed(main)) << "still in the window manager's list";
  EXPECT_TRUE(reader_->HasState(main, "_NET_WM_STATE_HIDDEN"));
  ASSERT_TRUE(RunProgram({"xdotool", "windowactivate", "--sync", std::to_string(main)}));
  ASSERT_TRUE(WaitFor([&] { return windows_->IsVisible(main); }));
  ASSERT_TRUE(RunProgram({"xdotool", "windowminimize", std::to_string(main)}));
  ASSERT_TRUE(WaitFor([&] { return !windows_->IsVisible(main); }));
  // Leaves time for a late hide, which would take the window out of the list.
  std::this_thread::sleep_for(kPastDoubleClick);
  EXPECT_TRUE(reader_->Managed(main)) << "minimised, not hidden";
}

TEST_F(ProgramWithoutTrayTest, ANotificationAreaThatAppearsLaterGetsTheIcon) {
  if (desktop_.ServerPid() <= 0) GTEST_SKIP() << "the X server is not this test's own";
  StartProgram(AolsimSettings());
  // Gives the program time to look for a notification area and find none, so that the icon awaited
  // below can come only from its noticing the new one.
  std::this_thread::sleep_for(kPastDoubleClick);
  ASSERT_EQ(TrayIconWindow(), kNoWindow);
  std::string why;
  ASSERT_TRUE(desktop_.StartTrayHost(&why)) << why;
  ASSERT_TRUE(WaitFor([&] { return TrayIconWindow() != kNoWindow; }, 10s)) << "no icon in the new notification area";
  ClickControl(1011);  // Cache: now the window can go there
  const WindowHandle main = MainWindow();
  ASSERT_TRUE(WaitFor([&] { return !windows_->IsVisible(main); }));
  // The double click proves that the late icon also works, not just that it is there: it must
  // bring the hidden window back.
  ClickWindow(TrayIconWindow(), 1, 2);
  EXPECT_TRUE(WaitFor([&] { return windows_->IsVisible(main); }));
}

}  // namespace
