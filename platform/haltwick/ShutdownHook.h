#pragma once
// The shutdown hook that lets the user's session end while the AOL client
// runs: HookAol(1) sets it, HookAol(0) takes it away. Non-zero when it did
// what was asked. Called from the UI thread and from worker threads.

#include <cstdint>

class ShutdownHook {
 public:
  virtual ~ShutdownHook() = default;
  virtual int32_t HookAol(int32_t set) = 0;
};
