// A process killed in the middle of saving never damages the store: every
// value holds either the bytes of one save or those of the other.
#include "settings/SettingsStore.h"

#include "tests/platform/registry/TempRegistry.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <thread>

namespace {

using Snapshot = std::map<std::string, std::string>;  // value name -> type and bytes

Snapshot ReadAll(const std::string& database, std::string* integrity) {
  Snapshot values;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return values;
  }
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
  if (sqlite3_step(st) == SQLITE_ROW) *integrity = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  sqlite3_finalize(st);
  sqlite3_prepare_v2(db, "SELECT name, type, data FROM vals", -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) {
    std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    const auto* data = static_cast<const char*>(sqlite3_column_blob(st, 2));
    values[name] = std::to_string(sqlite3_column_int(st, 1)) + ":" +
                   std::string(data != nullptr ? data : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 2)));
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return values;
}

Settings Variant(int which) {
  Settings s;
  const std::string tag = which == 0 ? "a" : "bbbbbbbbbbbbbbbb";
  const int32_t n = which == 0 ? 11 : 22;
  int field = 0;
  for (int32_t* number : {&s.chatConf, &s.doPing, &s.pingTime, &s.chatID, &s.doHAtom, &s.hAtomTime,
                          &s.cardSelected, &s.autoStart, &s.rtc, &s.allwaysOnTop, &s.hideAol, &s.hide,
                          &s.forceRouteDialer, &s.routeLocal, &s.haltwick})
    *number = n;
  s.savePassword = which + 1;
  for (std::string* text : {&s.pingUrl, &s.hAtomUrl, &s.aolPath, &s.login, &s.modemNumber, &s.chatNick,
                            &s.chatPass, &s.email, &s.password, &s.siteHost, &s.chatHost, &s.accountHost,
                            &s.ispHost})
    *text = tag + "-" + std::to_string(field++);
  for (std::string& text : s.aolStrings) text = tag + text;
  return s;
}

const std::array<uint8_t, 6> kMacs[2] = {{1, 1, 1, 1, 1, 1}, {2, 2, 2, 2, 2, 2}};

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
