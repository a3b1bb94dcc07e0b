#pragma once
// OptionsCommand, the main window's button 1039 "Options": the settings are
// copied into the options dialog, which runs modally; only OK takes them
// back, moves the routes to a newly chosen cable card and saves them all.

#include <functional>
#include <string>

#include "dialogs/OptionsDlg.h"
#include "netinfo/MibAccess.h"
#include "session/SessionRoutes.h"
#include "session/DiscoveryResults.h"
#include "session/SessionSupervisor.h"
#include "settings/Settings.h"

// The main window's members and services the command works on.
struct OptionsCommandParts {
  Presenters presenters;
  MibAccess& mib;
  SessionRoutes& routes;
  Settings& settings;
  SessionSupervisor& supervisor;  // its state read; the launch may be armed
  DiscoveryResults& discovery;
  std::string& timeServerLabel;
  AolAutomation& automation;
  HookSwitch& hookSwitch;
  ShownTexts& shownTexts;
  DataFileFinder findDataFile;
  RunChatAccountDialog chatAccount;
  // The main window's SaveSettings: every setting, with the chosen card's physical address.
  std::function<void()> saveSettings;
  bool passwordsInKeyring = false;
};

void OptionsCommand(const OptionsCommandParts& parts);
