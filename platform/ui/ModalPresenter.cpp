#include "platform/ui/ModalPresenter.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/DialogWindow.h"

namespace {
QtModalPresenter qtPresenter;
ModalPresenter* installed = nullptr;
}  // namespace

void QtModalPresenter::RunModal(CDialog& dialog) {
  DialogWindow* window = dialog.Window();
  if (window == nullptr || dialog.IsEnded()) {
    return;
  }
  window->setModal(true);
  window->exec();  // EndDialog ends the loop
}

void SetModalPresenter(ModalPresenter* presenter) { installed = presenter; }

ModalPresenter& CurrentModalPresenter() { return installed ? *installed : qtPresenter; }
