#include "platform/registry/Registry.h"

#include "tests/platform/registry/TempRegistry.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

class RegistryTest : public ::testing::Test {
 protected:
  HKEY Create(const char* path) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, "REG_NONE", REG_OPTION_NON_VOLATILE,
                             KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    return key;
  }
  static LONG SetText(HKEY key, const char* name, const std::string& bytes) {
    return RegSetValueEx(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(bytes.data()),
                         static_cast<DWORD>(bytes.size()));
  }
  static std::string Query(HKEY key, const char* name, DWORD* type = nullptr) {
    BYTE buffer[256];
    DWORD size = sizeof buffer;
    if (RegQueryValueEx(key, name, nullptr, type, buffer, &size) != ERROR_SUCCESS) return "<fail>";
    return std::string(reinterpret_cast<char*>(buffer), size);
  }

  TempRegistry temp;
};

TEST_F(RegistryTest, OpenFailsForMissingKeyAndCreateMakesParents) {
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Orvandile", 0, KEY_ALL_ACCESS, &key),
            ERROR_FILE_NOT_FOUND);

  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Orvandile\\Stats\\07-2001", 0, "REG_NONE",
                           REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  RegCloseKey(key);

  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "software\\ORVANDILE\\stats\\07-2001\\", 0, "",
                           REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  RegCloseKey(key);

  for (const char* path : {"Software", "Software\\Orvandile", "SOFTWARE\\orvandile\\Stats"}) {
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, path, 0, KEY_READ, &key), ERROR_SUCCESS) << path;
    RegCloseKey(key);
  }
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Other", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);

  // A sub-key opened relative to an open key.
  HKEY parent = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Orvandile", 0, KEY_ALL_ACCESS, &parent), ERROR_SUCCESS);
  EXPECT_EQ(RegOpenKeyEx(parent, "Stats\\07-2001", 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
  RegCloseKey(parent);
}

TEST_F(RegistryTest, MalformedKeyPathsAreRefused) {
  HKEY key = nullptr;
  for (const char* path : {"\\Software", "Software\\\\Orvandile", "\\"}) {
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, "", 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_INVALID_PARAMETER)
        << path;
  }
  std::string tooLong(256, 'k');
  EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, tooLong.c_str(), 0, "", 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, ValuesKeepTypeAndExactBytes) {
  HKEY key = Create("Software\\Orvandile");
  const std::string text("A Bient\xC3\xB4t\0", 11);
  const std::string inner("ab\0cd\0", 6);
  DWORD dword = 0xFFFFFFFF;
  const BYTE mac[6] = {0x00, 0x16, 0x3e, 0x00, 0xff, 0x01};

  ASSERT_EQ(SetText(key, "AOLDeConnectionString", text), ERROR_SUCCESS);
  ASSERT_EQ(SetText(key, "Inner", inner), ERROR_SUCCESS);
  ASSERT_EQ(SetText(key, "Empty", std::string()), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(key, "ChatID", 0, REG_DWORD, reinterpret_cast<BYTE*>(&dword), 4), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(key, "CardMACSelected", 0, REG_BINARY, mac, 6), ERROR_SUCCESS);
  RegCloseKey(key);

  HKEY reader = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Orvandile", 0, KEY_READ, &reader), ERROR_SUCCESS);
  DWORD type = 99;
  EXPECT_EQ(Query(reader, "AOLDeConnectionString", &type), text);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(Query(reader, "Inner"), inner);
  EXPECT_EQ(Query(reader, "Empty", &type), "");
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(Query(reader, "ChatID", &type), std::string("\xFF\xFF\xFF\xFF", 4));
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(Query(reader, "CardMACSelected", &type), std::string(reinterpret_cast<const char*>(mac), 6));
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(Query(reader, "Missing"), "<fail>");
  RegCloseKey(reader);
}

TEST_F(RegistryTest, NamesCompareWithoutAsciiCaseAndKeepTheirFirstSpelling) {
  HKEY key = Create("Software\\Orvandile");
  ASSERT_EQ(SetText(key, "AllwaysOnTop", "one"), ERROR_SUCCESS);
  ASSERT_EQ(SetText(key, "ALLWAYSONTOP", "two"), ERROR_SUCCESS);
  EXPECT_EQ(Query(key, "allwaysontop"), "two");
  // Non-ASCII letters are not folded.
  ASSERT_EQ(SetText(key, "\xC3\xA9t\xC3\xA9", "lower"), ERROR_SUCCESS);
  EXPECT_EQ(Query(key, "\xC3\x89T\xC3\x89"), "<fail>");
  RegCloseKey(key);

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(temp.path().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT count(*), max(name) FROM vals WHERE name = 'allwaysontop'", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)), "AllwaysOnTop");
  sqlite3_finalize(st);
  sqlite3_close(db);
}

TEST_F(RegistryTest, QueryIntoSmallBufferFailsWithMoreData) {
  HKEY key = Create("Software\\Orvandile");
  ASSERT_EQ(SetText(key, "Login", std::string("abcdef\0", 7)), ERROR_SUCCESS);

  DWORD type = 0;
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueEx(key, "Login", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 7u);
  EXPECT_EQ(type, REG_SZ);

  BYTE buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  size = 6;
  EXPECT_EQ(RegQueryValueEx(key, "Login", nullptr, &type, buffer, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 7u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 8), "xxxxxxxx");

  size = 7;
  EXPECT_EQ(RegQueryValueEx(key, "Login", nullptr, &type, buffer, &size), ERROR_SUCCESS);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 8), std::string("abcdef\0x", 8));

  EXPECT_EQ(RegQueryValueEx(key, "Login", nullptr, &type, buffer, nullptr), ERROR_INVALID_PARAMETER);
  size = 8;
  EXPECT_EQ(RegQueryValueEx(key, "Nothing", nullptr, &type, buffer, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

TEST_F(RegistryTest, AccessRightsOfTheHandleAreChecked) {
  RegCloseKey(Create("Software\\Orvandile"));
  HKEY reader = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Orvandile", 0, KEY_READ, &reader), ERROR_SUCCESS);
  EXPECT_EQ(SetText(reader, "Login", "x"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValue(reader, "Login"), ERROR_ACCESS_DENIED);
  RegCloseKey(reader);

  HKEY writer = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Orvandile", 0, KEY_SET_VALUE, &writer), ERROR_SUCCESS);
  EXPECT_EQ(SetText(writer, "Login", "x"), ERROR_SUCCESS);
  EXPECT_EQ(Query(writer, "Login"), "<fail>");
  RegCloseKey(writer);
}

TEST_F(RegistryTest, SubKeysEnumerateInNameOrderAndDeleteOnlyWhenEmpty) {
  for (const char* path : {"Software\\Orvandile\\Stats\\08-2001", "Software\\Orvandile\\Stats\\07-2001",
                           "Software\\Orvandile\\Stats\\12-2000"}) {
    RegCloseKey(Create(path));
  }
  HKEY stats = Create("Software\\Orvandile\\Stats");
  std::vector<std::string> names;
  std::string name;
  for (DWORD i = 0; RegEnumKey(stats, i, &name) == ERROR_SUCCESS; ++i) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"07-2001", "08-2001", "12-2000"}));

  HKEY day = Create("Software\\Orvandile\\Stats\\07-2001");
  ASSERT_EQ(SetText(day, "1", "x"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Orvandile\\Stats"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKey(stats, "07-2001"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKey(stats, "07-2001"), ERROR_FILE_NOT_FOUND);
  // A handle to a deleted key can no longer write.
  EXPECT_NE(SetText(day, "2", "y"), ERROR_SUCCESS);
  RegCloseKey(day);

  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyEx(stats, "07-2001", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegEnumKey(stats, 2, &name), ERROR_NO_MORE_ITEMS);
  RegCloseKey(stats);

  HKEY top = Create("Software\\Orvandile");
  ASSERT_EQ(SetText(top, "Login", "x"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(top, "LOGIN"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(top, "Login"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(top);
}

TEST_F(RegistryTest, StoreIsPrivateAndInWalMode) {
  RegCloseKey(Create("Software\\Orvandile"));
  struct stat info {};
  ASSERT_EQ(stat((temp.folder() + "/store").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(stat(temp.path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(temp.path().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal");
  sqlite3_finalize(st);
  sqlite3_close(db);
}

// Each part of the file as the test saw it: the store's bytes and times.
struct FileState {
  std::string bytes;
  timespec modified{};
  bool operator==(const FileState& other) const {
    return bytes == other.bytes && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec;
  }
};

FileState StateOf(const std::string& path) {
  FileState state;
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) state.modified = info.st_mtim;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return state;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) state.bytes.append(buffer, got);
  std::fclose(file);
  return state;
}

// Leaves the process in the ordinary mode whatever the test does.
struct ReadOnlyMode {
  ReadOnlyMode() { RegistrySetReadOnly(true); }
  ~ReadOnlyMode() { RegistrySetReadOnly(false); }
};

TEST_F(RegistryTest, ReadOnlyModeReadsAndRefusesEveryChange) {
  HKEY made = Create("Software\\Orvandile\\Stats\\07-2001");
  ASSERT_EQ(SetText(made, "Day05_InBytes", "1234"), ERROR_SUCCESS);
  RegCloseKey(made);
  const FileState before = StateOf(temp.path());

  {
    ReadOnlyMode readOnly;
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Orvandile\\Stats\\07-2001", 0, KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    EXPECT_EQ(Query(key, "Day05_InBytes"), "1234");
    EXPECT_EQ(SetText(key, "Day05_InBytes", "9"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(SetText(key, "Day06_InBytes", "9"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValue(key, "Day05_InBytes"), ERROR_ACCESS_DENIED);
    RegCloseKey(key);
    HKEY created = nullptr;
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Orvandile\\Stats\\08-2001", 0, "", 0, KEY_ALL_ACCESS,
                             nullptr, &created, nullptr),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Orvandile\\Stats\\07-2001"), ERROR_ACCESS_DENIED);
  }
  EXPECT_TRUE(StateOf(temp.path()) == before);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Orvandile\\Stats\\07-2001", 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(Query(key, "Day05_InBytes"), "1234");
  RegCloseKey(key);
}

TEST_F(RegistryTest, ReadOnlyModeNeverMakesAStoreAndRefusesOtherFiles) {
  ReadOnlyMode readOnly;
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software", 0, "", 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_ACCESS_DENIED);
  struct stat info {};
  EXPECT_NE(stat((temp.folder() + "/store").c_str(), &info), 0);

  // A file that is not a store, and an empty SQLite database: neither is taken for one.
  ASSERT_EQ(mkdir((temp.folder() + "/store").c_str(), 0700), 0);
  const std::pair<std::string, LONG> files[] = {{"not a database, only text\n", ERROR_BADDB}, {"", ERROR_CANTOPEN}};
  for (const auto& [content, result] : files) {
    FILE* file = std::fopen(temp.path().c_str(), "wb");
    std::fwrite(content.data(), 1, content.size(), file);
    std::fclose(file);
    const FileState before = StateOf(temp.path());
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key), result);
    EXPECT_TRUE(StateOf(temp.path()) == before);
  }
}

TEST_F(RegistryTest, DatabasePathIsReadAtEachOpen) {
  RegCloseKey(Create("Software\\Orvandile"));
  TempRegistry other;  // now points elsewhere
  HKEY key = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Orvandile", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegistryDatabasePath(), other.path());

  const char* home = std::getenv("HOME");
  const std::string savedHome = home != nullptr ? home : "";
  unsetenv("ORVANDILE_REGISTRY");
  setenv("XDG_CONFIG_HOME", "/xdg/config", 1);
  EXPECT_EQ(RegistryDatabasePath(), "/xdg/config/orvandile/registry.sqlite3");
  setenv("XDG_CONFIG_HOME", "relative", 1);
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(RegistryDatabasePath(), "/home/someone/.config/orvandile/registry.sqlite3");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(RegistryDatabasePath(), "/home/someone/.config/orvandile/registry.sqlite3");
  setenv("HOME", savedHome.c_str(), 1);
}

TEST_F(RegistryTest, KeysOnSeveralThreadsWriteAtOnce) {
  RegCloseKey(Create("Software\\Orvandile"));
  constexpr int kThreads = 4;
  constexpr int kWrites = 50;
  std::vector<std::thread> threads;
  std::vector<int> failures(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &failures] {
      HKEY key = nullptr;
      if (RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Orvandile", 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
        failures[static_cast<std::size_t>(t)] = kWrites;
        return;
      }
      for (int i = 0; i < kWrites; ++i) {
        std::string name = "T" + std::to_string(t) + "_" + std::to_string(i);
        DWORD value = static_cast<DWORD>(i);
        if (RegSetValueEx(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4) != ERROR_SUCCESS)
          ++failures[static_cast<std::size_t>(t)];
      }
      RegCloseKey(key);
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
  HKEY key = Create("Software\\Orvandile");
  EXPECT_EQ(Query(key, "T3_49"), std::string("\x31\0\0\0", 4));
  RegCloseKey(key);
}

}  // namespace
