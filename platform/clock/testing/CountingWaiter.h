#pragma once
// A pause that does not wait: it counts the pauses asked for and keeps the
// length of the last one, readable while the worker runs.

#include <atomic>
#include <chrono>

#include "platform/clock/Waiter.h"

class CountingWaiter final : public Waiter {
 public:
  // Never cut short.
  bool Wait(std::chrono::milliseconds duration) override;

  int Waits() const { return waits_.load(); }
  std::chrono::milliseconds LastPause() const { return std::chrono::milliseconds(lastPause_.load()); }

 private:
  std::atomic<int> waits_{0};
  std::atomic<std::chrono::milliseconds::rep> lastPause_{0};
};
