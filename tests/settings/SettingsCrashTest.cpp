// A process killed in the middle of saving never damages the store: every
// value holds either the bytes of one save or those of the other.
#include "settings/SettingsStore.h"

#include "tests/platform/registry/TempRegistry.h"
#include "tests/settings/SaveVariants.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

namespace {

[[noreturn]] void SaveForever() {
  for (int i = 0; i < 100000; ++i) SaveSettings(Variant(i % 2), &kMacs[i % 2]);
  _exit(0);
}

TEST(SettingsCrashTest, KilledWhileSavingLeavesOldOrNewBytesInEveryValue) {
  TempRegistry temp;
  std::string integrity;
  SaveSettings(Variant(0), &kMacs[0]);
  const Snapshot first = ReadAll(temp.path(), &integrity);
  SaveSettings(Variant(1), &kMacs[1]);
  const Snapshot second = ReadAll(temp.path(), &integrity);
  ASSERT_EQ(first.size(), second.size());
  for (const auto& [name, bytes] : first) ASSERT_NE(second.at(name), bytes) << name;

  const unsigned seed = std::random_device{}();
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMs(1, 60);
  SCOPED_TRACE("seed " + std::to_string(seed));

  int cutSaves = 0;
  for (int round = 0; round < 40; ++round) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) SaveForever();
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);

    integrity.clear();
    const Snapshot now = ReadAll(temp.path(), &integrity);
    ASSERT_EQ(integrity, "ok") << "round " << round;
    ASSERT_EQ(now.size(), first.size()) << "round " << round;
    int fromFirst = 0;
    for (const auto& [name, bytes] : now) {
      fromFirst += bytes == first.at(name) ? 1 : 0;
      ASSERT_TRUE(bytes == first.at(name) || bytes == second.at(name)) << name << " round " << round;
    }
    if (fromFirst != 0 && fromFirst != static_cast<int>(now.size())) ++cutSaves;
    Settings loaded;
    LoadSettings(loaded);
    EXPECT_TRUE(loaded.chatConf == 11 || loaded.chatConf == 22);
  }
  std::printf("%d of 40 kills cut a save in two\n", cutSaves);
}

}  // namespace
