/*
 * Runs the real program against a private X desktop and lets a test work it from outside. SetUp
 * brings up the desktop, opens two views of it and sets the environment, so it has to come before
 * StartProgram, which saves the settings and launches. The finders then look windows up afresh by
 * class, caption or owning process, and the click and menu helpers turn what they find into
 * pointer and key input. TearDown stops the program before it looks for an AOL client left behind.
 */
#include "tests/app/ProgramOnDesktop.h"

#include <signal.h>

#include <cstdio>

#include "platform/windows/X11WindowSystem.h"
#include "resources/templates/Templates.h"
#include "settings/SettingsStore.h"
#include "testbed/aolsim/AolsimOptions.h"
#include "tests/support/WaitFor.h"

namespace {

using namespace std::chrono_literals;

XServerOptions DesktopOptions(bool trayHost) {
  XServerOptions options;
  options.screen = "1024x768x24";
  options.windowManager = "openbox";
  options.trayHost = trayHost;
  options.ownServer = true;
  return options;
}

}  // namespace

ProgramOnDesktop::ProgramOnDesktop(bool trayHost) : desktop_(DesktopOptions(trayHost)) {}

// The options are taken as they come: a caller sets screen, window manager and ownServer itself,
// as DesktopOptions does for the other constructor.
ProgramOnDesktop::ProgramOnDesktop(XServerOptions options) : desktop_(std::move(options)) {}

// A failed ASSERT returns from this method alone, so an override that goes on after calling it has
// to check HasFatalFailure first.
void ProgramOnDesktop::SetUp() {
  std::string why;
  ASSERT_TRUE(desktop_.Ensure(&why)) << why;
  windows_ = OpenX11WindowSystem("", &why);
  ASSERT_TRUE(windows_) << why;
  reader_ = std::make_unique<DesktopReader>();
  ASSERT_TRUE(reader_->Connected());
  clockRecord_ = registry_.folder() + "/clock-sets";
  // What the program inherits: the X display (the test runner's default is
  // offscreen), aolsim's log, and a clock that only records.
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  setenv("AOLSIM_LOG", aolsimLog_.Path().c_str(), 1);
  setenv("ORVANDILE_CLOCK_RECORD", clockRecord_.c_str(), 1);
}

void ProgramOnDesktop::TearDown() {
  program_.Stop();
  // aolsim, when the program left it running.
  for (WindowHandle frame = AolFrame(); frame != kNoWindow; frame = kNoWindow) {
    const int pid = windows_->OwnerProcessId(frame);
    // kill() reads 0 and negative numbers as process groups or everything it may signal, and 1 is
    // init, so only a real owner's id gets through.
    if (pid > 1) kill(pid, SIGKILL);
  }
  unsetenv("AOLSIM_LOG");
  unsetenv("ORVANDILE_CLOCK_RECORD");
}

Settings ProgramOnDesktop::AolsimSettings() {
  Settings settings;
  settings.autoStart = 1;
  settings.aolPath = AolsimFolder();
  settings.aolStrings[kAolExeName] = "aolsim";
  settings.login = "jean";
  settings.savePassword = 1;
  settings.password = kDefaultRightPassword;
  return settings;
}

void ProgramOnDesktop::StartProgram(const Settings& settings, const std::vector<std::string>& prefix) {
  SaveSettings(settings, nullptr);
  LaunchProgram(prefix);
}

void ProgramOnDesktop::LaunchProgram(const std::vector<std::string>& prefix) {
  std::vector<std::string> argv = prefix;
  argv.push_back(AolsimFolder() + "/orvandile");
  // A copy, so that `quiet` is not left set in the options a test filled in before the start.
  ChildOptions options = programOptions_;
  options.quiet = true;
  std::string why;
  ASSERT_TRUE(program_.Start(argv, options, &why)) << why;
  ASSERT_TRUE(WaitFor([&] { return windows_->IsVisible(MainWindow()); }, 20s)) << "no main window";
}

WindowHandle ProgramOnDesktop::MainWindow() { return ProgramWindow(kMainCaption); }

WindowHandle ProgramOnDesktop::AolFrame() { return windows_->FindWindow(std::string("AOL Frame25"), std::nullopt); }

WindowHandle ProgramOnDesktop::ProgramWindow(const std::string& caption) {
  return windows_->FindWindow(std::nullopt, caption);
}

WindowHandle ProgramOnDesktop::TrayIconWindow() {
  for (WindowHandle top : windows_->TopLevelWindows()) {
    if (windows_->ClassName(top) != "trayer") continue;
    for (WindowHandle inside : windows_->Descendants(top)) {
      // The icon sits inside trayer's window, not at the top level, and other programs may dock
      // there too: the owner's process id picks out this one's.
      if (windows_->OwnerProcessId(inside) == program_.pid()) return inside;
    }
  }
  return kNoWindow;
}

bool ProgramOnDesktop::MenuShown() {
  for (WindowHandle popup : reader_->PopupWindows()) {
    if (windows_->OwnerProcessId(popup) == program_.pid() && windows_->IsVisible(popup) &&
        !reader_->HasType(popup, "_NET_WM_WINDOW_TYPE_TOOLTIP")) {
      return true;
    }
  }
  return false;
}

void ProgramOnDesktop::ClickWindow(WindowHandle window, int button, int count) {
  const ScreenBox box = reader_->Box(window);
  ASSERT_GT(box.width, 0);
  ASSERT_TRUE(ClickAt(box.x + box.width / 2, box.y + box.height / 2, button, count));
}

void ProgramOnDesktop::ClickControl(int id) { ClickControl(MainWindow(), templates::Main(), id); }

void ProgramOnDesktop::ClickControl(WindowHandle window, const DialogTemplate& dialog, int id) {
  // AOL's windows may lie over it, as on any desktop: bring it up first.
  ASSERT_TRUE(RunProgram({"xdotool", "windowactivate", "--sync", std::to_string(window)}));
  // A window just mapped may still be moved into its frame by the window
  // manager: its place is taken once it holds still.
  ScreenBox box;
  ASSERT_TRUE(WaitFor(
      [&] {
        // Two readings in a row must agree: (40,60), then (44,82), then (44,82) again ends the
        // wait at the third. `box` is captured by reference and so keeps the settled place for
        // ControlBox.
        const ScreenBox before = box;
        box = reader_->Box(window);
        return box.width > 0 && box.x == before.x && box.y == before.y && box.width == before.width &&
               box.height == before.height;
      },
      5s, 100ms))
      << "the window did not hold still";
  // The control's place is worked out from the template, not read from the screen, so `dialog`
  // must be the one `window` was built from.
  if (const std::optional<ScreenBox> control = ControlBox(box, dialog, id)) {
    ASSERT_TRUE(ClickAt(control->x + control->width / 2, control->y + control->height / 2));
    return;
  }
  FAIL() << "no control " << id << " in template " << dialog.id;
}

void ProgramOnDesktop::ChooseInTrayMenu(const std::vector<std::string>& keys) {
  const WindowHandle icon = TrayIconWindow();
  ASSERT_NE(icon, kNoWindow);
  // A menu opened while the window manager moves the focus (just after AOL
  // was hidden) closes at once, as any pop-up does: then the press is made
  // again, as a user would.
  bool shown = false;
  for (int press = 0; press < 2 && !shown; ++press) {
    ClickWindow(icon, 3);
    shown = WaitFor([&] { return MenuShown(); }, 2s);
  }
  if (!shown) {
    // Taken before FAIL, which returns at once; its own result is not checked, as the test fails
    // either way.
    RunProgram({AolsimFolder() + "/orvandile-screenshot", "/tmp/orv-no-menu.png"});
    FAIL() << "no menu on the right press (the screen: /tmp/orv-no-menu.png)";
  }
  ASSERT_TRUE(PressKeys(keys));
  // The keys must end by closing the menu, as Return on an item does, or this wait fails.
  ASSERT_TRUE(WaitFor([&] { return !MenuShown(); })) << "the menu stayed open";
}

std::optional<int> ProgramOnDesktop::ProgramExit() { return program_.WaitForExit(10s); }
