#pragma once
// Message boxes that a text shows once per run.

#include <mutex>
#include <set>
#include <string>

#include "platform/ui/MessageBox.h"

// The texts shown once so far: one set for the whole run, which never
// shrinks. Safe to use from any thread.
class ShownTexts {
 public:
  // True when the text was not there yet; it is there from now on.
  bool Add(const std::string& text);

 private:
  std::mutex lock_;
  std::set<std::string> texts_;
};

// Where a part's boxes go: the presenter that shows them and the run's texts.
struct MessageBoxes {
  MessageBoxPresenter& presenter;
  ShownTexts& shown;
};

// Shows a message box, unless the text was already shown in this run
// (compared byte for byte): the call then returns 1 at once.
int ShowMessageOnce(const MessageBoxes& boxes, const std::string& text, UINT style);

// Tells the text in a box that holds nothing (MessageBoxPresenter::Tell),
// with the application's name as caption, unless it was already shown or
// told in this run.
void TellMessageOnce(const MessageBoxes& boxes, const std::string& text, UINT style);
