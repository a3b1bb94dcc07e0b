#include "platform/ui/UserNotices.h"

#include <utility>

// The wake runs under the lock, so that once SetWake(nullptr) has returned
// no wake reaches a window that is going.

bool UserNotices::Tell(const std::string& kind, const std::string& text) {
  std::lock_guard guard(lock_);
  if (!told_.insert(kind).second) return false;
  pending_.push_back(text);
  if (wake_) wake_();
  return true;
}

void UserNotices::SetWake(std::function<void()> wake) {
  std::lock_guard guard(lock_);
  wake_ = std::move(wake);
  if (wake_ && !pending_.empty()) wake_();
}

std::vector<std::string> UserNotices::TakePending() {
  std::lock_guard guard(lock_);
  return std::exchange(pending_, {});
}
