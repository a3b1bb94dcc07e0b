#pragma once
// HookAol as a module would answer it, with the calls recorded; called from
// the hook switch's thread.

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/haltwick/ShutdownHook.h"

class RecordingHook final : public ShutdownHook {
 public:
  int32_t HookAol(int32_t set) override {
    std::lock_guard guard(lock_);
    calls_.push_back(set);
    return set == 0 ? takeAwayResult_ : 1;
  }
  // What HookAol(0) returns from now on (1 until told).
  void AnswerTakeAway(int32_t result) {
    std::lock_guard guard(lock_);
    takeAwayResult_ = result;
  }
  std::vector<int32_t> Calls() const {
    std::lock_guard guard(lock_);
    return calls_;
  }

 private:
  mutable std::mutex lock_;
  std::vector<int32_t> calls_;
  int32_t takeAwayResult_ = 1;
};
