// "Lancer Orvandile à l'ouverture de la session", ticked in the real
// program's options dialog with the pointer: the entry it writes is valid,
// and a desktop's launcher starts the program from it.

#include <signal.h>

#include <chrono>
#include <filesystem>

#include "platform/shell/AutostartEntry.h"
#include "platform/ui/MessageBox.h"
#include "resources/ResourceIds.h"
#include "resources/templates/Templates.h"
#include "tests/app/ProgramOnDesktop.h"
#include "tests/support/WaitFor.h"

namespace {

using namespace std::chrono_literals;

class ProgramAutostartTest : public ProgramOnDesktop {
 protected:
  void SetUp() override {
    ProgramOnDesktop::SetUp();
    setenv("XDG_CONFIG_HOME", (registry_.folder() + "/config").c_str(), 1);
  }
  void TearDown() override {
    ProgramOnDesktop::TearDown();
    unsetenv("XDG_CONFIG_HOME");
  }

  // Options, the box clicked, OK.
  void ClickLaunchAtLoginInOptions() {
    ClickControl(IDC_OPTIONS);
    WindowHandle options = kNoWindow;
    ASSERT_TRUE(WaitFor([&] { return windows_->IsVisible(options = ProgramWindow("Orvandile - Options")); }));
    ClickControl(options, templates::Options(), IDC_OPT_LAUNCH_AT_LOGIN);
    ClickControl(options, templates::Options(), IDOK);
    ASSERT_TRUE(WaitFor([&] { return ProgramWindow("Orvandile - Options") == kNoWindow; }));
  }
};

TEST_F(ProgramAutostartTest, TheOptionWritesAValidEntryThatStartsTheProgramAndUnticksToRemoveIt) {
  Settings settings = AolsimSettings();
  settings.autoStart = 0;
  StartProgram(settings);
  ClickLaunchAtLoginInOptions();
  const std::string entry = AutostartEntryPath();
  ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(entry); })) << entry;
  const CommandResult validated = RunCommand({"desktop-file-validate", entry});
  EXPECT_EQ(validated.exitCode, 0) << validated.output;

  // The session's next start: the program from its entry.
  kill(program_.pid(), SIGTERM);
  ASSERT_EQ(ProgramExit(), 0);
  // Its output not to the test: the program started holds it open.
  ChildProgram launcher;
  ChildOptions quiet;
  quiet.quiet = true;
  std::string why;
  ASSERT_TRUE(launcher.Start({"gio", "launch", entry}, quiet, &why)) << why;
  ASSERT_EQ(launcher.WaitForExit(10s), 0);
  ASSERT_TRUE(WaitFor([&] { return windows_->IsVisible(MainWindow()); }, 20s)) << "started from the entry";
  const int started = windows_->OwnerProcessId(MainWindow());
  ASSERT_GT(started, 1);

  // The box shows the entry's state; unticked, the entry goes.
  ClickLaunchAtLoginInOptions();
  EXPECT_TRUE(WaitFor([&] { return !std::filesystem::exists(entry); }));
  kill(started, SIGTERM);
  EXPECT_TRUE(WaitFor([&] { return MainWindow() == kNoWindow; }, 10s));
}

}  // namespace
