#include "platform/ui/ShowMessageOnce.h"

#include <mutex>
#include <set>

namespace {
std::mutex shownLock;
std::set<std::string>& ShownTexts() {
  static std::set<std::string> shown;  // never shrinks during a run
  return shown;
}
}  // namespace

int ShowMessageOnce(const std::string& text, int once, UINT style) {
  if (once != 0) {
    // The lock covers the look-up and the record, not the box: a second
    // caller with the same text returns at once while the first box is open.
    std::lock_guard<std::mutex> guard(shownLock);
    if (!ShownTexts().insert(text).second) {
      return 1;
    }
  }
  return AfxMessageBox(text, style, 0);
}
