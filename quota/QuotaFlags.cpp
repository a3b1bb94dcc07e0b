#include "quota/QuotaFlags.h"

void QuotaFlags::BeginFetch() {
  std::lock_guard<std::mutex> guard(transition_);
  restartRequested_.store(false, std::memory_order_release);
  quotasReady.store(0, std::memory_order_release);
  fetchRunning.store(1, std::memory_order_release);
}

void QuotaFlags::FinishFetch(bool allMonthsStored) {
  std::lock_guard<std::mutex> guard(transition_);
  if (allMonthsStored && !restartRequested_.load(std::memory_order_acquire)) {
    quotasReady.store(1, std::memory_order_release);
  }
  restartRequested_.store(false, std::memory_order_release);
  fetchRunning.store(0, std::memory_order_release);
}

void QuotaFlags::Reset() {
  std::lock_guard<std::mutex> guard(transition_);
  quotasReady.store(0, std::memory_order_release);
  if (fetchRunning.load(std::memory_order_acquire) != 0) {
    restartRequested_.store(true, std::memory_order_release);
  }
}
