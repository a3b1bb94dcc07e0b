// orvandile-render TEMPLATE OUT.png [--sample]: one dialog template drawn
// offscreen to a PNG file, inside a Windows 2000 frame.

#include <QApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/ui/Dialog.h"
#include "platform/ui/DialogWindow.h"
#include "platform/ui/QtPresenters.h"
#include "platform/ui/ResourceSource.h"
#include "platform/ui/WindowsLook.h"
#include "resources/ProgramResources.h"
#include "resources/ResourceIds.h"
#include "resources/render/SampleValues.h"
#include "resources/render/WindowFrame.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: orvandile-render TEMPLATE OUT.png [--sample]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    return Usage();
  }
  const bool sample = argc == 4 && std::string(argv[3]) == "--sample";
  if (argc == 4 && !sample) {
    return Usage();
  }
  char* end = nullptr;
  const long id = std::strtol(argv[1], &end, 10);
  if (end == argv[1] || *end != '\0') {
    return Usage();
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QApplication app(argc, argv);
  InstallWindowsLook();
  InstallProgramResources();
  const DialogTemplate* found = CurrentResources().Dialog(static_cast<int>(id));
  if (found == nullptr) {
    std::fprintf(stderr, "orvandile-render: no dialog template %ld\n", id);
    return 1;
  }

  QtPresenters presenters;
  CDialog dialog(*found, presenters.Get());
  dialog.Create(nullptr, true);
  std::vector<std::unique_ptr<CWnd>> extras;
  if (sample) {
    FillSampleValues(dialog, extras);
  }
  QApplication::processEvents();
  DialogWindow* window = dialog.Window();
  const QImage client = window->grab().toImage();

  FrameLook look;
  look.caption = window->windowTitle();
  look.minimizeBox = (found->style & dlg::MinimizeBox) != 0;
  look.closeBox = (found->style & dlg::SystemMenu) != 0;
  if (found->id == IDD_MAIN || found->id == IDD_CHAT) {
    look.icon = CurrentResources().Icon(IDI_MAIN);
  }
  const QImage picture = FramedWindow(client, look);
  if (!picture.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::fprintf(stderr, "orvandile-render: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
