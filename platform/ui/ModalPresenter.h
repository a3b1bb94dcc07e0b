#pragma once
// Who runs a modal dialog: the Qt presenter (QtModalPresenter.h) spins an
// event loop until the dialog ends; a test hands its dialogs one that drives
// the dialog and returns without waiting on a window.

class CDialog;

class ModalPresenter {
 public:
  virtual ~ModalPresenter() = default;
  // Called with the dialog's window made and OnInitDialog done; returns once
  // the dialog has ended (a dialog still open on return ends with IDCANCEL).
  virtual void RunModal(CDialog& dialog) = 0;
};
