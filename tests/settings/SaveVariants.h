#pragma once
// Two saves that differ in every value, and every stored value read straight
// from the database file, for tests that cut a save short.

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "settings/Settings.h"

using Snapshot = std::map<std::string, std::string>;  // value name -> type and bytes

inline Snapshot ReadAll(const std::string& database, std::string* integrity) {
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

inline Settings Variant(int which) {
  Settings s;
  const std::string tag = which == 0 ? "a" : "bbbbbbbbbbbbbbbb";
  const int32_t n = which == 0 ? 11 : 22;
  int field = 0;
  for (int32_t* number : {&s.chatConf, &s.doPing, &s.pingTime, &s.chatID, &s.doHAtom, &s.hAtomTime,
                          &s.cardSelected, &s.autoStart, &s.rtc, &s.allwaysOnTop, &s.hideAol, &s.hide,
                          &s.forceRouteDialer, &s.routeLocal, &s.haltwick, &s.passwordOnCommandLine})
    *number = n;
  s.savePassword = which + 1;
  for (std::string* text : {&s.pingUrl, &s.hAtomUrl, &s.aolPath, &s.login, &s.modemNumber, &s.chatNick,
                            &s.chatPass, &s.email, &s.password, &s.siteHost, &s.chatHost, &s.accountHost,
                            &s.ispHost, &s.wineProgram, &s.winePrefix})
    *text = tag + "-" + std::to_string(field++);
  for (std::string& text : s.aolStrings) text = tag + text;
  return s;
}

inline const std::array<uint8_t, 6> kMacs[2] = {{1, 1, 1, 1, 1, 1}, {2, 2, 2, 2, 2, 2}};

