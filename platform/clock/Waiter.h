#pragma once
// A worker thread's pause, behind a seam so that tests do not wait. The
// program's can be cut short when the thread must end.

#include <chrono>
#include <condition_variable>
#include <mutex>

class Waiter {
 public:
  virtual ~Waiter() = default;
  // Waits; false when the wait was cut short because the thread must end.
  virtual bool Wait(std::chrono::milliseconds duration) = 0;
};

class StoppableWaiter : public Waiter {
 public:
  bool Wait(std::chrono::milliseconds duration) override;
  // Ends the wait under way and every later one at once.
  void Stop();

 private:
  std::mutex lock_;
  std::condition_variable stopped_;
  bool stopping_ = false;
};
