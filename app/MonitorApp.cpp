#include "app/MonitorApp.h"

#include "app/EndOfSession.h"
#include "app/MainDlg.h"
#include "platform/log/Log.h"
#include "platform/ui/ModalRuns.h"
#include "privileged/PowerNotices.h"

CMonitorApp::CMonitorApp(MainDeps& deps, MibAgent& agent, std::string agentPath, std::function<void()> stopWorkers)
    : deps_(deps), agent_(agent), agentPath_(std::move(agentPath)), stopWorkers_(std::move(stopWorkers)) {}

int CMonitorApp::InitInstance() {
  // Without the agent the window still opens; its readouts keep their dashes,
  // and the user is told why.
  if (MibOpen(agent_, agentPath_) == 0) {
    LogWarning(LogChannel::kAgent, "not loaded: " + agent_.openFailure);
    deps_.notices.Tell("agent", AgentNotLoadedNotice(agent_.openFailure));
  }
  {
    CMainDlg dialog(deps_);
    mainWindow_ = &dialog;
    SetMainWnd(&dialog);
    EndOfSessionWatch endOfSession([&dialog] { dialog.EndUserSession(); });
    DisplayLossWatch displayLoss([&dialog] { dialog.EndWithoutDisplay(); });
    dialog.DoModal();
    SetMainWnd(nullptr);
    mainWindow_ = nullptr;
    // Every pause ends now, so that the workers the window owns stop quickly.
    if (stopWorkers_) stopWorkers_();
  }
  return 0;
}

int CMonitorApp::ExitInstance() {
  MibClose(agent_);
  return 0;
}
