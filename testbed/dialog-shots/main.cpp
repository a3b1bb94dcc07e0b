// orvandile-dialog-shots OUTDIR: the options dialog and the two dialogs it
// opens (AOL strings, background tasks), as the options command runs them
// over this machine's interfaces (the MIB agent), the store's settings and
// NTPServeur.txt along the file search path, each drawn to
// OUTDIR/options-ID.png in its frame. Nothing is taken back or saved: every
// run ends with Annuler. For the README's pictures, run in the testbed
// world's PC under an X server (tools/with-xvfb).

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <cstdio>
#include <string>

#include "dialogs/OptionsCommand.h"
#include "netinfo/MibAgent.h"
#include "platform/clock/Waiter.h"
#include "platform/haltwick/Haltwick.h"
#include "platform/shell/SearchPath.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogWindow.h"
#include "platform/ui/QtPresenters.h"
#include "platform/ui/QtTranslations.h"
#include "platform/ui/WindowsLook.h"
#include "platform/windows/X11WindowSystem.h"
#include "resources/ProgramResources.h"
#include "resources/ResourceIds.h"
#include "resources/render/WindowFrame.h"
#include "session/InterfaceArray.h"
#include "session/ProcessControl.h"
#include "settings/SettingsStore.h"

namespace {

// Draws each dialog once it is open, asks the options dialog for its two
// dialogs, and ends every run with Annuler.
class PicturePresenter final : public ModalPresenter {
 public:
  explicit PicturePresenter(std::string folder) : folder_(std::move(folder)) {}

  void RunModal(CDialog& dialog) override {
    DialogWindow* window = dialog.Window();
    window->show();
    QApplication::processEvents();
    FrameLook look;
    look.caption = window->windowTitle();
    const std::string path = folder_ + "/options-" + std::to_string(dialog.Template().id) + ".png";
    if (!FramedWindow(window->grab().toImage(), look).save(QString::fromStdString(path), "PNG")) {
      std::fprintf(stderr, "orvandile-dialog-shots: cannot write %s\n", path.c_str());
      failed = true;
    }
    if (dialog.Template().id == IDD_OPTIONS) {
      for (int button : {1008, 1015}) {
        qobject_cast<QAbstractButton*>(dialog.GetDlgItem(button)->GetSafeWidget())->click();
      }
    }
    dialog.EndDialog(IDCANCEL);
  }

  bool failed = false;

 private:
  std::string folder_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: orvandile-dialog-shots OUTDIR\n", stderr);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  InstallQtTranslations();
  InstallWindowsLook();
  InstallProgramResources();

  std::string why;
  std::unique_ptr<WindowSystem> windows = OpenX11WindowSystem("", &why);
  if (!windows) {
    std::fprintf(stderr, "orvandile-dialog-shots: %s\n", why.c_str());
    return 1;
  }
  MibAgent agent;
  if (MibOpen(agent, MibAgentPath()) != 1) {
    std::fprintf(stderr, "orvandile-dialog-shots: no MIB agent at %s\n", MibAgentPath().c_str());
    return 1;
  }
  Settings settings;
  LoadSettings(settings);
  DiscoveryResults discovery;
  RefreshInterfaceArray(agent, discovery.interfaces);

  QtPresenters qt;
  PicturePresenter pictures(argv[1]);
  const Presenters real = qt.Get();
  const Presenters presenters{real.messageBoxes, pictures, real.folderBrowser};
  class NoSurface final : public MainWindowSurface {
    void SetShowAolButtonText(const std::string&) override {}
    void SetShowAolMenuText(const std::string&) override {}
    ScreenRect BannerScreenRect() override { return {}; }
    ScreenPoint PointerPosition() override { return {}; }
    void SetPointer(PointerShape) override {}
    void Iconify() override {}
  } surface;
  AolWindows aol;
  SessionHooks noHooks;
  SessionSupervisor supervisor(SessionContext{*windows, SystemProcessControl(), surface, settings, aol}, noHooks);
  StoppableWaiter waiter;
  // Without the Haltwick module its built-in replacement succeeds.
  HookSwitch hookSwitch(BuiltInShutdownHook(), waiter);
  ShownTexts shown;
  std::string timeServerLabel;
  // The world's own routes: the shots change no card.
  KernelRouteReader routeReader;
  KernelRouteWriter routeWriter;
  CableGateway gateway;
  class NoNotices final : public RouteNotices {
    void Tell(const std::string&) override {}
  } notices;
  SessionRoutes routes(routeReader, routeWriter, gateway, notices);
  OptionsCommand(OptionsCommandParts{.presenters = presenters,
                                     .mib = agent,
                                     .routes = routes,
                                     .settings = settings,
                                     .supervisor = supervisor,
                                     .discovery = discovery,
                                     .timeServerLabel = timeServerLabel,
                                     .automation = supervisor.Automation(),
                                     .hookSwitch = hookSwitch,
                                     .shownTexts = shown,
                                     .findDataFile = SearchPath,
                                     .chatAccount = nullptr,
                                     .saveSettings = nullptr});
  hookSwitch.WaitIdle();
  MibClose(agent);
  return pictures.failed ? 1 : 0;
}
