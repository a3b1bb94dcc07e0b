#pragma once
// The poll thread's pause between two cycles, behind a seam so that tests do
// not wait. The program's can be cut short when the thread must end.

#include <chrono>
#include <condition_variable>
#include <mutex>

class ChatSleeper {
 public:
  virtual ~ChatSleeper() = default;
  // Sleeps; false when cut short because the thread must end.
  virtual bool Sleep(std::chrono::milliseconds duration) = 0;
};

class StoppableChatSleeper : public ChatSleeper {
 public:
  bool Sleep(std::chrono::milliseconds duration) override;
  // Ends the sleep under way and every later one at once.
  void Stop();

 private:
  std::mutex lock_;
  std::condition_variable stopped_;
  bool stopping_ = false;
};
