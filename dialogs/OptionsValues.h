#pragma once
// What the options dialog edits: copies of the main window's settings, and
// whether it armed AOL's launch. The main window copies them in before the
// dialog runs and takes them back only when it ends with OK.

#include <array>
#include <cstdint>
#include <string>

#include "keepalive/BackgroundTasksDlg.h"
#include "settings/Settings.h"

struct OptionsValues {
  // Dialog 132.
  std::array<std::string, kAolStringCount> aolStrings;
  std::string wineProgram;
  std::string winePrefix;
  // Dialog 162.
  int32_t chatConf = 0;
  std::string chatNick;
  std::string chatPass;
  std::string email;
  int32_t chatID = 0;
  std::string aolPath;  // 1006
  BackgroundTaskSettings tasks;  // dialog 136
  // A text of the main window's that travels with the copy; nothing shows it.
  std::string timeServerLabel;
  // Ticking IDC_OPT_AUTO_START without AOL or a session: on OK the
  // supervisor starts AOL on its next tick.
  bool launchArmed = false;
  std::string login;        // 1012
  std::string modemNumber;  // 1016
  int haltwick = 0;         // 1020
  int autoStart = 0;        // 1000
  int hide = 0;             // 1002
  int hideAol = 0;          // 1001
  std::string password;     // 1013
  int rtc = 0;              // 1003
  int forceRouteDialer = 0; // 1065
  int routeLocal = 0;       // 1066
  int savePassword = 0;     // 1014
  int passwordOnCommandLine = 0;  // 1067
  // Not settings: the desktop's autostart entry (1069), and whether the
  // keyring keeps the passwords (said by 1070).
  int launchAtLogin = 0;
  bool passwordsInKeyring = false;
  int cardSelected = -1;    // 1004, the index of the entry chosen

  bool operator==(const OptionsValues&) const = default;
};

// The main window's values, in the order it copies them.
OptionsValues CopyOptionsIn(const Settings& settings, const std::string& timeServerLabel);

// Every value back into the main window, the adapter index excepted: a new
// card moves the routes, so the caller compares it first.
void TakeOptionsBack(const OptionsValues& values, Settings& settings, std::string& timeServerLabel);
