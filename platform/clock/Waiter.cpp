#include "platform/clock/Waiter.h"

bool StoppableWaiter::Wait(std::chrono::milliseconds duration) {
  std::unique_lock<std::mutex> guard(lock_);
  return !stopped_.wait_for(guard, duration, [this] { return stopping_; });
}

void StoppableWaiter::Stop() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
  }
  stopped_.notify_all();
}
