// orvandile: the program. Fills the bundle of services with the real ones
// and runs the application object.

#include <QApplication>
#include <cstdio>
#include <iostream>
#include <optional>
#include <cstdlib>
#include <memory>

#include "app/CommandLine.h"
#include "app/EndOfSession.h"
#include "app/MainDlg.h"
#include "app/MonitorApp.h"
#include "app/QtPlatformChoice.h"
#include "app/ProgramPowers.h"
#include "keepalive/Pinger.h"
#include "app/SingleCopy.h"
#include "netinfo/RouteReader.h"
#include "netinfo/RouteWriter.h"
#include "platform/haltwick/Haltwick.h"
#include "platform/keyring/SecretStore.h"
#include "platform/process/PrivilegedProcess.h"
#include "platform/registry/StoreSync.h"
#include "platform/ui/QtPresenters.h"
#include "platform/ui/QtTranslations.h"
#include "platform/ui/ResourceSource.h"
#include "platform/ui/UiStallProbe.h"
#include "platform/ui/WindowsLook.h"
#include "platform/windows/X11WindowSystem.h"
#include "platform/windows/wine/WineWindowSystem.h"
#include "resources/ProgramResources.h"
#include "resources/ResourceIds.h"

int main(int argc, char** argv) {
  // Before the toolkit: these work without a display, and without one the
  // user gets words, not the toolkit's abort.
  if (const std::optional<int> answered = AnswerCommandLine({argv + 1, argv + argc}, std::cout, std::cerr)) {
    return *answered;
  }
  ChooseXcbWhereWaylandWouldBeTaken();
  if (const std::optional<std::string> missing = MissingDisplayMessage()) {
    std::cerr << *missing << "\n";
    return kNoDisplayExit;
  }
  // Before any thread exists, so that every thread leaves SIGTERM to the watch.
  EndOfSessionWatch::BlockTerminationSignal();
  DropModuleChoosingVariablesIfPrivileged();
  // The store's syncs to disk on a thread of their own: the UI thread writes
  // the daily counters, the route journal and the settings. Its start (one
  // sync) runs while the toolkit starts.
  StoreSync storeSync;
  // The notices and the helper last until the process ends. The helper is
  // started here, from the thread that lives as long as the process, as it
  // ends with the thread that started it.
  static auto* const notices = new UserNotices;
  static auto* const agent = new MibAgent;
  static ProgramServices* const powers = new ProgramServices(StartProgramServices(*notices));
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
  static auto* const waiter = new StoppableWaiter;
  static auto* const haltwick = new HaltwickModule(HaltwickPath());
  // The session's route changes through the helper when one runs; reads in the program.
  static auto* const routeReader = new KernelRouteReader;
  static auto* const ownRouteWriter = new KernelRouteWriter;
  RouteWriter& routeWriter = powers->routeWriter ? *powers->routeWriter : static_cast<RouteWriter&>(*ownRouteWriter);
  static auto* const deps = new MainDeps(*desktop, SystemProcessControl(), *powers->clock, *waiter, *agent, *routeReader,
                                         routeWriter, presenters->Get(), *haltwick, SystemCalendar(), notices);
  // The bursts go out through the program's own sockets, else the helper.
  deps->pingBurst = [channels = powers->echoChannels.get()](const std::string& host, int requests) {
    return PingHost(host, requests, *waiter, *channels);
  };
  static SecretStore* const keyring = OpenDesktopKeyring().release();
  deps->keyring = keyring;
  // A Windows AOL client's windows, through the Win32 bridge in its prefix.
  deps->wineWindows = [](const std::string& wineProgram, const std::string& prefix,
                        std::function<void(bool)> notStarted) -> std::unique_ptr<WindowSystem> {
    return std::make_unique<WineWindowSystem>(
        WinePlace{wineProgram, prefix, WineBridgePath()}, BridgeBounds{},
        [notStarted](BridgeStartFailure failure) { notStarted(failure == BridgeStartFailure::kWineMissing); });
  };

  // Before the window's first write, which would otherwise wait for it.
  storeSync.Flush();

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
