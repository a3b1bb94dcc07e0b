#pragma once
// The real program `orvandile`, started by a test on a desktop of its own
// (Xvfb, Openbox, trayer) with a store of the test's, and aolsim as its AOL
// client. The test finds the program's windows on the screen and drives them
// with the pointer and the keys.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/DialogTemplate.h"
#include "platform/windows/WindowSystem.h"
#include "settings/Settings.h"
#include "tests/app/DesktopDriver.h"
#include "tests/platform/registry/TempRegistry.h"
#include "tests/platform/shell/RecordingOpener.h"
#include "tests/support/Command.h"
#include "tests/support/PrivateXServer.h"
#include "tests/testbed/aolsim/AolsimHarness.h"

inline constexpr const char* kMainCaption = "Orvandile 1.8.4 win9x/win2k/winxp AOL 5.0/6.0 /7.0";

class ProgramOnDesktop : public testing::Test {
 public:
  // AOL is aolsim beside the program, started at once, with its right password.
  static Settings AolsimSettings();

 protected:
  // A desktop with a notification area, unless told otherwise.
  explicit ProgramOnDesktop(bool trayHost = true);
  // A desktop of these parts (a test starts what Xvfb alone lacks).
  explicit ProgramOnDesktop(XServerOptions options);
  void SetUp() override;
  void TearDown() override;

  // Stores the settings and starts the program, run through `prefix` (as
  // `world exec`); true once its main window shows.
  void StartProgram(const Settings& settings, const std::vector<std::string>& prefix = {});
  // Starts it again on the store as it was left.
  void LaunchProgram(const std::vector<std::string>& prefix = {});

  WindowHandle MainWindow();
  WindowHandle AolFrame();
  // The program's top-level window with this caption, or none.
  WindowHandle ProgramWindow(const std::string& caption);
  // The icon's window, inside the notification area's host.
  WindowHandle TrayIconWindow();
  // A menu of the program's open on the screen (a pop-up of its own that is
  // not the icon's tooltip).
  bool MenuShown();

  // Clicks the middle of a window, or of a control of the main window (by
  // its place in template 102) or of another of the program's windows.
  void ClickWindow(WindowHandle window, int button = 1, int count = 1);
  void ClickControl(int id);
  void ClickControl(WindowHandle window, const DialogTemplate& dialog, int id);
  // The tray icon's menu, then keys in it.
  void ChooseInTrayMenu(const std::vector<std::string>& keys);

  // The program ended by itself within a few seconds: its exit code.
  std::optional<int> ProgramExit();

  PrivateXServer desktop_;
  TempRegistry registry_;
  RecordingOpener opener_;
  AolsimLogFile aolsimLog_;
  std::string clockRecord_;
  std::unique_ptr<WindowSystem> windows_;
  std::unique_ptr<DesktopReader> reader_;
  ChildProgram program_;
  // What StartProgram adds to the program's start: its environment, a pipe.
  ChildOptions programOptions_;
};
