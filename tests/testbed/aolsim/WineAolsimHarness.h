#pragma once
// aolsim-win32, the Win32 AOL stand-in, under Wine in the run's prefix, on a
// desktop of the test's own (Xvfb and Openbox): its log, and the Wine
// window system that sees its windows through the bridge.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/windows/wine/WineWindowSystem.h"
#include "tests/support/Command.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/WaitFor.h"
#include "tests/support/WineSupport.h"
#include "tests/testbed/aolsim/AolsimHarness.h"

inline XServerOptions WineDesktopOptions() {
  XServerOptions options;
  options.screen = "1024x768x24";
  options.windowManager = "openbox";
  options.ownServer = true;
  return options;
}

inline std::string WineBridgeInBuild() { return AolsimFolder() + "/orvandile-winbridge.exe"; }
inline std::string AolsimWin32Path() { return AolsimFolder() + "/aolsim-win32.exe"; }

class WineAolsimTest : public testing::Test {
 protected:
  void SetUp() override {
    if (TestWinePrefix().empty()) GTEST_SKIP() << "no Wine prefix for this run (ORV_WINE_PREFIX)";
    std::string why;
    ASSERT_TRUE(desktop_.Ensure(&why)) << why;
    setenv("AOLSIM_LOG", log.Path().c_str(), 1);
  }
  void TearDown() override {
    windows.reset();
    EndWinePrograms();
    aolsim_.Stop();
    unsetenv("AOLSIM_LOG");
  }

  // Starts aolsim-win32 with these arguments and waits for its sign-on window.
  void StartAolsim(const std::vector<std::string>& args = {}) {
    std::vector<std::string> argv = {"wine", AolsimWin32Path()};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildOptions options;
    options.quiet = true;
    std::string why;
    ASSERT_TRUE(aolsim_.Start(argv, options, &why)) << why;
    ASSERT_TRUE(log.WaitForLineWithin("sign-on window ", std::chrono::seconds(30))) << "aolsim-win32 did not start";
  }
  // The window system over a bridge in the run's prefix, ready.
  void OpenWindows(BridgeBounds bounds = {}) {
    windows = std::make_unique<WineWindowSystem>(WinePlace{"wine", TestWinePrefix(), WineBridgeInBuild()}, bounds);
    ASSERT_TRUE(windows->Bridge().AwaitReady(std::chrono::seconds(30))) << windows->Bridge().LastFailure();
  }
  WindowHandle Frame() { return windows->FindWindow(std::string("AOL Frame25"), std::nullopt); }
  WindowHandle Child(const std::string& className) {
    for (WindowHandle w : windows->Descendants(Frame())) {
      if (windows->ClassName(w) == className) return w;
    }
    return kNoWindow;
  }

  PrivateXServer desktop_{WineDesktopOptions()};
  AolsimLogFile log;
  std::unique_ptr<WineWindowSystem> windows;
  ChildProgram aolsim_;  // the wine process of the stand-in
};
