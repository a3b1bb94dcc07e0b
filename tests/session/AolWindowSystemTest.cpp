// The window system that serves the AOL client of the settings: the
// desktop's for a native client, Wine's for a Windows program, a new one for
// a new prefix, and the user told once why a bridge cannot start.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/windows/testing/MemoryWindowSystem.h"
#include "platform/windows/wine/WineWindowSystem.h"
#include "session/AolWindowSystem.h"
#include "tests/support/WaitFor.h"

namespace {

using namespace std::chrono_literals;

// The settings are changed after the object is made, and each Current() call must follow them. The
// factory passed in records what it is asked to open, so the test can count the bridges as well as
// compare the addresses.
TEST(AolWindowSystemTest, TheSettingsChooseTheBackendAndANewPrefixGetsANewOne) {
  MemoryWindowSystem desktop;
  std::vector<std::string> opened;
  Settings settings;
  settings.aolPath = "/opt/aol";
  settings.aolStrings[kAolExeName] = "aolsim";
  AolWindowSystem windows(desktop,
                          [&](const std::string& program, const std::string& prefix,
                              std::function<void(bool)>) -> std::unique_ptr<WindowSystem> {
                            opened.push_back(program + " " + prefix);
                            return std::make_unique<MemoryWindowSystem>();
                          },
                          settings);
  EXPECT_EQ(&windows.Current(), &desktop);
  // A path with a drive letter marks a Windows program, so the choice moves from the desktop to a
  // bridge for the prefix set on the next line.
  settings.aolPath = "C:\\AOL 6.0";
  settings.winePrefix = "/home/jean/.wine";
  WindowSystem* first = &windows.Current();
  EXPECT_NE(first, &desktop);
  EXPECT_EQ(&windows.Current(), first) << "one bridge while the place stays";
  settings.winePrefix = "/home/jean/.wine-aol";
  // Called for its effect alone: the changed prefix must make the factory run a second time.
  windows.Current();
  settings.aolPath = "/opt/aol";
  EXPECT_EQ(&windows.Current(), &desktop);
  // Five calls to Current() open two bridges. The native path needs none, and the repeated call
  // with the same place reuses the one it has.
  EXPECT_EQ(opened, (std::vector<std::string>{"wine /home/jean/.wine", "wine /home/jean/.wine-aol"}));

  // With no factory to open a bridge, even a Windows path falls back to the desktop's window
  // system.
  AolWindowSystem withoutWine(desktop, {}, settings);
  settings.aolPath = "C:\\AOL 6.0";
  EXPECT_EQ(&withoutWine.Current(), &desktop);
}

TEST(AolWindowSystemTest, ABridgeThatCannotStartIsToldWithWhatToMend) {
  // Two ways to fail: a program that does not exist, and /bin/true, which starts but ends at once
  // without serving as a bridge. Each has its own message for the user.
  struct Case {
    const char* wineProgram;
    std::string told;
  };
  // A prefix that exists, so that a bridge is tried at all.
  for (const Case& c : {Case{"/nonexistent/wine", WineMissingText("/nonexistent/wine")},
                        Case{"/bin/true", BridgeEndedText("/tmp")}}) {
    SCOPED_TRACE(c.wineProgram);
    MemoryWindowSystem desktop;
    Settings settings;
    settings.aolPath = "C:\\AOL 6.0";
    settings.wineProgram = c.wineProgram;
    settings.winePrefix = "/tmp";
    std::vector<std::string> told;
    AolWindowSystem windows(
        desktop,
        [](const std::string& program, const std::string& prefix,
           std::function<void(bool)> notStarted) -> std::unique_ptr<WindowSystem> {
          // A real Wine window system is used, so a process start is really tried. Its failure
          // reason is reduced to one flag, true when Wine itself is missing, and that flag decides
          // which of the two texts is told.
          return std::make_unique<WineWindowSystem>(
              WinePlace{program, prefix, "orvandile-winbridge.exe"}, BridgeBounds{},
              [notStarted](BridgeStartFailure f) { notStarted(f == BridgeStartFailure::kWineMissing); });
        },
        settings, [&](const std::string& text) { told.push_back(text); });
    // The start fails some time after the window system is made, so the condition is polled for up
    // to five seconds. It needs both signs: no view of any windows, and a message delivered.
    EXPECT_TRUE(WaitFor([&] { return !windows.CanSee() && !told.empty(); }, 5s));
    // A search after the failure finds no window, so callers treat a dead bridge like an AOL that
    // is not running.
    EXPECT_EQ(windows.FindWindow(std::string("AOL Frame25"), std::nullopt), kNoWindow);
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front(), c.told);
  }
}

}  // namespace
