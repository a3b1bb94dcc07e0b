#include "platform/ui/ShowMessageOnce.h"

bool ShownTexts::Add(const std::string& text) {
  // The lock covers the look-up and the record, not the box: a second
  // caller with the same text returns at once while the first box is open.
  std::lock_guard<std::mutex> guard(lock_);
  return texts_.insert(text).second;
}

int ShowMessageOnce(const MessageBoxes& boxes, const std::string& text, UINT style) {
  if (!boxes.shown.Add(text)) {
    return 1;
  }
  return AfxMessageBox(boxes.presenter, text, style, 0);
}

void TellMessageOnce(const MessageBoxes& boxes, const std::string& text, UINT style) {
  if (boxes.shown.Add(text)) boxes.presenter.Tell(text, "Orvandile", style);
}
