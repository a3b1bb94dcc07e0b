#include "platform/ui/QtModalPresenter.h"

#include <QEventLoop>

#include "platform/ui/Dialog.h"
#include "platform/ui/DialogWindow.h"

void QtModalPresenter::RunModal(CDialog& dialog) {
  DialogWindow* window = dialog.Window();
  if (window == nullptr || dialog.IsEnded()) {
    return;
  }
  // As on Windows, a modal run disables its owner, not every window of the
  // program: the chat window stays usable while the main window runs.
  window->setWindowModality(Qt::WindowModal);
  QEventLoop loop;
  QObject::connect(window, &QDialog::finished, &loop, &QEventLoop::quit);
  window->show();
  if (!dialog.IsEnded()) {
    loop.exec(QEventLoop::DialogExec);  // EndDialog ends it
  }
}
