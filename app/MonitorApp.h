#pragma once
// CMonitorApp: the application object. It opens the MIB-II agent, runs the
// main window for the whole life of the process, and closes the agent again.

#include <functional>
#include <string>

#include "netinfo/MibAgent.h"
#include "session/MainDeps.h"

class CMainDlg;

class CMonitorApp {
 public:
  // The bundle's MIB access must be `agent`; `stopWorkers` cuts every
  // worker's pause short as the program ends.
  CMonitorApp(MainDeps& deps, MibAgent& agent, std::string agentPath, std::function<void()> stopWorkers);

  // Everything the program does happens in here; returns 0, as no message
  // loop is to run after it.
  int InitInstance();
  int ExitInstance();

  // While the main window runs, the window; else null.
  CMainDlg* MainWindow() const { return mainWindow_; }

 private:
  MainDeps& deps_;
  MibAgent& agent_;
  std::string agentPath_;
  std::function<void()> stopWorkers_;
  CMainDlg* mainWindow_ = nullptr;
};
