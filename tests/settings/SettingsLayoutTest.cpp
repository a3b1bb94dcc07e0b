// What a save leaves in the database file, as the sqlite3 tool shows it.
#include "settings/SettingsStore.h"

#include "tests/platform/registry/TempRegistry.h"
#include "tests/settings/StoredValues.h"
#include "tests/support/Command.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string hex;
  for (unsigned char c : bytes) {
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  return hex;
}

// Runs the sqlite3 tool on the store and returns its output lines.
std::vector<std::string> Sqlite3(const std::string& database, const std::string& sql) {
  const CommandResult result = RunCommand({"sqlite3", "-batch", database, sql}, {.errorsInOutput = false});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  std::istringstream output(result.output);
  std::vector<std::string> lines;
  for (std::string line; std::getline(output, line);) lines.push_back(line);
  return lines;
}

void ExecOn(const std::string& database, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

struct Expected {
  const char* name;
  StoredValue value;
};

TEST(SettingsLayoutTest, Sqlite3ShowsTheDocumentedNamesTypesBytesAndWriteOrder) {
  TempRegistry temp;
  // A log of every write, in the order the store receives them.
  ASSERT_TRUE(RegKey::Create("Software\\Orvandile").open());
  ExecOn(temp.path(),
         "CREATE TABLE writes(seq INTEGER PRIMARY KEY, name TEXT);"
         "CREATE TRIGGER log_insert AFTER INSERT ON vals BEGIN INSERT INTO writes(name) VALUES(new.name); END;"
         "CREATE TRIGGER log_update AFTER UPDATE ON vals BEGIN INSERT INTO writes(name) VALUES(new.name); END;");

  Settings s;
  s.winePrefix = "/home/moi/.wine";
  s.cardSelected = 0;
  s.savePassword = 1;
  s.password = "pw";
  s.chatPass = "cp";
  s.login = "moi";
  const std::array<uint8_t, 6> mac = {1, 2, 3, 4, 5, 6};
  SaveSettings(s, &mac);

  const Expected expected[] = {
      {"ChatConf", Dword(1)},
      {"ChatID", Dword(-1)},
      {"DoPing", Dword(0)},
      {"PingTime", Dword(5)},
      {"PingUrl", Sz(kDefaultPingUrl)},
      {"DoHAtom", Dword(1)},
      {"HAtomTime", Dword(5)},
      {"HAtomUrl", Sz(kDefaultHAtomUrl)},
      {"CardSelected", Dword(0)},
      {"CardMACSelected", Binary("\x01\x02\x03\x04\x05\x06")},
      {"AllwaysOnTop", Dword(0)},
      {"AutoStart", Dword(0)},
      {"RTC", Dword(0)},
      {"HideAol", Dword(0)},
      {"Hide", Dword(0)},
      {"ForceRouteDialer", Dword(0)},
      {"RouteLocal", Dword(0)},
      {"SavePassword", Dword(1)},
      {"AOLPath", Sz("C:\\AOL 5.0")},
      {"Haltwick", Dword(0)},
      {"AOLAdapterName", Sz("AOL Adapter")},
      {"AOLDialerHost", Sz(kDefaultAolDialerHost)},
      {"AOLFrameName", Sz("AOL Frame25")},
      {"AOLConnectionString", Sz("Connexion")},
      {"AOLConnectionedString", Sz("Bienvenue,")},
      {"AOLDeConnectionString", Sz("A Bient\xC3\xB4t")},
      {"AOLConnectionErrorString", Sz("La connexion a \xC3\xA9\x63hou\xC3\xA9")},
      {"AOLExeName", Sz("waol.exe")},
      {"Login", Sz("moi")},
      {"ModemNumber", Sz("")},
      {"ChatNick", Sz("")},
      {"Email", Sz("")},
      {"ChatPass", Sz("\xC6\xB6")},  // "cp" scrambled with 0xA5
      {"Password", Sz("\xD5\xA2")},  // "pw" scrambled with 0xA5
      {"SiteHost", Sz(kDefaultSiteHost)},
      {"ChatHost", Sz(kDefaultChatHost)},
      {"AccountHost", Sz(kDefaultAccountHost)},
      {"IspHost", Sz(kDefaultIspHost)},
      {"PasswordOnCommandLine", Dword(0)},
      {"WineProgram", Sz("wine")},
      {"WinePrefix", Sz("/home/moi/.wine")},
  };

  std::vector<std::string> wantedRows;
  std::vector<std::string> wantedOrder;
  for (const Expected& e : expected) {
    wantedRows.push_back(std::string(e.name) + "|" + std::to_string(e.value.type) + "|" + Hex(e.value.bytes));
    wantedOrder.push_back(e.name);
  }
  std::sort(wantedRows.begin(), wantedRows.end());

  std::vector<std::string> rows = Sqlite3(
      temp.path(),
      "SELECT v.name, v.type, hex(v.data) FROM vals v JOIN keys k ON v.key = k.id "
      "JOIN keys p ON k.parent = p.id WHERE k.name = 'Orvandile' AND p.name = 'Software' "
      "AND p.parent = 0;");
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, wantedRows);
  EXPECT_EQ(Sqlite3(temp.path(), "SELECT name FROM writes ORDER BY seq;"), wantedOrder);
}

}  // namespace
