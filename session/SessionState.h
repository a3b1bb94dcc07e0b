#pragma once
// The supervisor's flags, as the main window holds them. All are 0 or 1;
// the two done flags are set by worker threads (after their results are
// written, with release order) and taken by the tick (with acquire order).

#include <atomic>
#include <cstdint>

inline constexpr int32_t kConfirmTicks = 5;

struct SessionState {
  int32_t supervisorStopped = 0;
  int32_t minimizedOnce = 0;
  int32_t launchPending = 0;
  int32_t launchDone = 0;
  int32_t typePasswordPending = 0;
  int32_t connectedCaptionSeen = 0;
  int32_t confirmCountdown = kConfirmTicks;
  int32_t sessionActive = 0;
  std::atomic<int32_t> discoveryDone{0};
  std::atomic<int32_t> publicAddressDone{0};
  int32_t sessionSeen = 0;
  int32_t bannerHandCursor = 0;
};
