// orvandile: the program. Fills the bundle of services with the real ones
// and runs the application object.

#include <QApplication>
#include <cstdio>
#include <memory>

#include "app/EndOfSession.h"
#include "app/MonitorApp.h"
#include "platform/clock/RecordingSystemClock.h"
#include "platform/haltwick/Haltwick.h"
#include "platform/ui/QtPresenters.h"
#include "platform/ui/WindowsLook.h"
#include "platform/windows/X11WindowSystem.h"
#include "resources/ProgramResources.h"

int main(int argc, char** argv) {
  // Before any thread exists, so that every thread leaves SIGTERM to the watch.
  EndOfSessionWatch::BlockTerminationSignal();
  QApplication application(argc, argv);
  // The window hides itself into the notification area: hiding is not quitting.
  QApplication::setQuitOnLastWindowClosed(false);
  InstallWindowsLook();
  InstallProgramResources();

  std::string error;
  std::unique_ptr<WindowSystem> windows = OpenX11WindowSystem("", &error);
  if (!windows) {
    std::fprintf(stderr, "orvandile: %s\n", error.c_str());
    return 1;
  }
  // The services last until the process ends: a worker still running at exit
  // may use them, so they are never destroyed. Statics keep them reachable,
  // which tells the leak checker that they are kept on purpose.
  static WindowSystem* const desktop = windows.release();
  static auto* const presenters = new QtPresenters;
  static SystemClock* const clock = MakeProgramClock().release();
  static auto* const waiter = new StoppableWaiter;
  static auto* const agent = new MibAgent;
  static auto* const haltwick = new HaltwickModule(HaltwickPath());
  static auto* const deps = new MainDeps(*desktop, SystemProcessControl(), *clock, *waiter, *agent,
                                         presenters->Get(), *haltwick);

  CMonitorApp app(*deps, *agent, MibAgentPath(), [] { waiter->Stop(); });
  app.InitInstance();
  return app.ExitInstance();
}
