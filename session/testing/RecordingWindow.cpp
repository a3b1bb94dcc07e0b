#include "session/testing/RecordingWindow.h"

void RecordingWindow::PostToWindow(std::function<void()> call) {
  std::lock_guard guard(lock_);
  waiting_.push_back(std::move(call));
  ++posted_;
}

int RecordingWindow::RunPosted() {
  std::vector<std::function<void()>> calls;
  {
    std::lock_guard guard(lock_);
    calls.swap(waiting_);
  }
  for (const auto& call : calls) call();
  return static_cast<int>(calls.size());
}
