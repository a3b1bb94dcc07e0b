#pragma once
// The program's modal runs: an event loop of Qt's until the dialog ends.

#include "platform/ui/ModalPresenter.h"

class QtModalPresenter : public ModalPresenter {
 public:
  void RunModal(CDialog& dialog) override;
};
