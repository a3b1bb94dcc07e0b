// orvandile: the program. Fills the bundle of services with the real ones
// and runs the application object.

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/EndOfSession.h"
#include "app/MainDlg.h"
#include "app/MonitorApp.h"
#include "app/SingleCopy.h"
#include "netinfo/RouteReader.h"
#include "netinfo/RouteWriter.h"
#include "platform/clock/RecordingSystemClock.h"
#include "platform/haltwick/Haltwick.h"
#include "platform/process/PrivilegedProcess.h"
#include "platform/ui/QtPresenters.h"
#include "platform/ui/QtTranslations.h"
#include "platform/ui/UiStallProbe.h"
#include "platform/ui/WindowsLook.h"
#include "platform/windows/X11WindowSystem.h"
#include "platform/ui/ResourceSource.h"
#include "resources/ProgramResources.h"
#include "resources/ResourceIds.h"

int main(int argc, char** argv) {
  // Before any thread exists, so that every thread leaves SIGTERM to the watch.
  EndOfSessionWatch::BlockTerminationSignal();
  DropModuleChoosingVariablesIfPrivileged();
  QApplication application(argc, argv);
  // The window hides itself into the notification area: hiding is not quitting.
  QApplication::setQuitOnLastWindowClosed(false);
  InstallQtTranslations();
  InstallWindowsLook();
  InstallProgramResources();
  // Every window and box of the program carries its icon, as the windows of
  // its class did on Windows.
  QApplication::setWindowIcon(CurrentResources().Icon(IDI_MAIN));

  // A second copy shows the first one's window instead of running.
  const char* display = std::getenv("DISPLAY");
  SingleCopy copy(display != nullptr ? display : "");
  if (!copy.First()) return 0;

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
  static auto* const routeReader = new KernelRouteReader;
  static auto* const routeWriter = new KernelRouteWriter;
  static auto* const deps = new MainDeps(*desktop, SystemProcessControl(), *clock, *waiter, *agent, *routeReader,
                                         *routeWriter, presenters->Get(), *haltwick);

  // Tests measure how long the window stops answering; a privileged program
  // takes nothing from its environment.
  std::unique_ptr<UiStallProbe> stallProbe;
  if (secure_getenv("ORVANDILE_STALL_PROBE") != nullptr) stallProbe = std::make_unique<UiStallProbe>();

  CMonitorApp app(*deps, *agent, MibAgentPath(), [] { waiter->Stop(); });
  copy.OnShowAsked([&app] {
    if (CMainDlg* window = app.MainWindow()) window->PostMessage(WM_COMMAND, MAKEWPARAM(kTrayShowDialog, 0), 0);
  });
  app.InitInstance();
  return app.ExitInstance();
}
