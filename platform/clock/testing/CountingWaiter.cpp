#include "platform/clock/testing/CountingWaiter.h"

bool CountingWaiter::Wait(std::chrono::milliseconds duration) {
  lastPause_.store(duration.count());
  ++waits_;
  return true;
}
