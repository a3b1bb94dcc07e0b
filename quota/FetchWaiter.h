#pragma once
// The pause between two attempts at a quota page. Tests put in one that does
// not wait; the program's can be cut short when the fetch must stop.

#include <chrono>
#include <condition_variable>
#include <mutex>

class FetchWaiter {
 public:
  virtual ~FetchWaiter() = default;
  // Waits; false when the wait was cut short because the fetch must stop.
  virtual bool Wait(std::chrono::milliseconds duration) = 0;
};

class StoppableWaiter : public FetchWaiter {
 public:
  bool Wait(std::chrono::milliseconds duration) override;
  // Ends the wait under way and every later one at once.
  void Stop();

 private:
  std::mutex lock_;
  std::condition_variable stopped_;
  bool stopping_ = false;
};
