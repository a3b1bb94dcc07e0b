#pragma once
// Waiting in a test for something another process or thread brings about.

#include <chrono>
#include <functional>
#include <thread>

// Looks at the condition every `step` until it holds or `bound` has passed;
// true when it came.
inline bool WaitFor(const std::function<bool()>& condition,
                    std::chrono::milliseconds bound = std::chrono::seconds(5),
                    std::chrono::milliseconds step = std::chrono::milliseconds(20)) {
  const auto end = std::chrono::steady_clock::now() + bound;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(step);
  }
}
