#pragma once
// The shutdown hook that lets the user's session end while the AOL client
// runs: HookAol(1) sets it, HookAol(0) takes it away. Non-zero when it did
// what was asked. Called from the UI thread and from worker threads.

#include <cstdint>
#include <mutex>

class ShutdownHook {
 public:
  virtual ~ShutdownHook() = default;
  virtual int32_t HookAol(int32_t set) = 0;

  // Held by whoever makes a sequence of calls and pauses (timer 6's try at
  // setting the hook, a switch of the options dialog's box), so that two
  // sequences never interleave: a take-away between another's 0 and 1 would
  // be undone by its 1.
  std::mutex& Sequence() { return sequence_; }

 private:
  std::mutex sequence_;
};
