// The desktop's autostart entry: where it goes, what it says (as
// desktop-file-validate reads it), that a desktop's launcher starts the
// program it names, and that its state is read from the file.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/shell/AutostartEntry.h"
#include "tests/platform/shell/TempFolder.h"
#include "tests/support/Command.h"
#include "tests/support/WaitFor.h"

namespace {

class AutostartEntryTest : public testing::Test {
 protected:
  TempFolder folder_;
  ScopedEnv config_{"XDG_CONFIG_HOME", folder_.path() + "/config"};

  // A program whose path needs the Exec key's quoting; it leaves a mark.
  std::string MarkingProgram(const std::string& name) {
    const std::string path = folder_.Write(name, "#!/bin/sh\necho started > \"" + folder_.path() + "/mark\"\n");
    chmod(path.c_str(), 0755);
    return path;
  }
};

TEST_F(AutostartEntryTest, TheEntryIsValidAndStartsTheProgramItNames) {
  for (const std::string name : {"orvandile", "mes programmes/Orvandile $1 \"v2\"\\bin"}) {
    SCOPED_TRACE(name);
    std::filesystem::remove(folder_.path() + "/mark");
    ASSERT_TRUE(SetAutostart(true, MarkingProgram(name)));
    const std::string entry = folder_.path() + "/config/autostart/orvandile.desktop";
    EXPECT_EQ(AutostartEntryPath(), entry);
    const CommandResult validated = RunCommand({"desktop-file-validate", entry});
    EXPECT_EQ(validated.exitCode, 0) << validated.output;
    EXPECT_EQ(validated.output, "") << "not even a hint";
    EXPECT_TRUE(AutostartEnabled());
    // GLib's launcher, as GNOME's and Xfce's session managers start the entries.
    ASSERT_EQ(RunCommand({"gio", "launch", entry}).exitCode, 0);
    EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(folder_.path() + "/mark"); })) << "the program started";
  }
}

TEST_F(AutostartEntryTest, ItsStateIsTheFilesAndRemovingItTurnsItOff) {
  EXPECT_FALSE(AutostartEnabled()) << "no file";
  ASSERT_TRUE(SetAutostart(true, "/usr/bin/orvandile"));
  EXPECT_TRUE(AutostartEnabled());
  ASSERT_TRUE(SetAutostart(false, "/usr/bin/orvandile"));
  EXPECT_FALSE(std::filesystem::exists(AutostartEntryPath()));
  EXPECT_TRUE(SetAutostart(false, "/usr/bin/orvandile")) << "nothing to remove is no failure";

  // An entry the user turned off in the desktop's own settings.
  std::filesystem::create_directories(folder_.path() + "/config/autostart");
  for (const char* off : {"Hidden=true", "X-GNOME-Autostart-enabled=false"}) {
    std::ofstream(AutostartEntryPath()) << "[Desktop Entry]\nType=Application\nName=Orvandile\nExec=orvandile\n"
                                        << off << "\n";
    EXPECT_FALSE(AutostartEnabled()) << off;
  }
}

TEST_F(AutostartEntryTest, WithoutXdgConfigHomeTheEntryGoesUnderTheHomeFolder) {
  ScopedEnv home("HOME", folder_.path() + "/maison");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(AutostartEntryPath(), folder_.path() + "/maison/.config/autostart/orvandile.desktop");
  ScopedEnv relative("XDG_CONFIG_HOME", "relatif");  // not absolute: ignored, as the rules say
  EXPECT_EQ(AutostartEntryPath(), folder_.path() + "/maison/.config/autostart/orvandile.desktop");
}

}  // namespace
