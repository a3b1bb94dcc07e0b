#pragma once
// Message boxes as Qt shows them, with the Windows button sets and icons.
// A box asked for from a worker thread is shown on the UI thread while the
// worker waits for the answer; a told box is shown there without modality
// and nobody waits for it.

#include <memory>
#include <set>

#include "platform/ui/MessageBox.h"

class QMessageBox;

class QtMessageBoxPresenter : public MessageBoxPresenter {
 public:
  // Make it on the UI thread, after the application object.
  QtMessageBoxPresenter();
  ~QtMessageBoxPresenter() override;

  int Show(const std::string& text, const std::string& caption, UINT style) override;
  void Tell(const std::string& text, const std::string& caption, UINT style) override;

 private:
  std::shared_ptr<int> alive_;
  std::set<QMessageBox*> told_;  // open told boxes, UI thread only
};

// The box for one style, not yet shown; exec() answers a QMessageBox button.
std::unique_ptr<QMessageBox> BuildMessageBox(const std::string& text, const std::string& caption, UINT style);
// The Windows button id for the QMessageBox button pressed.
int WindowsAnswer(int qtButton);
