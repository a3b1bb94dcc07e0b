#include "chat/ChatSleeper.h"

bool StoppableChatSleeper::Sleep(std::chrono::milliseconds duration) {
  std::unique_lock<std::mutex> guard(lock_);
  return !stopped_.wait_for(guard, duration, [this] { return stopping_; });
}

void StoppableChatSleeper::Stop() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
  }
  stopped_.notify_all();
}
