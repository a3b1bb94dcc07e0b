#pragma once
// The supervisor's flags. The supervisor holds them (SessionSupervisor.h)
// and changes them only in its own steps; the rest of the program reads
// them through State(). All are 0 or 1 but the countdown.

#include <atomic>
#include <cstdint>

inline constexpr int32_t kConfirmTicks = 5;

// A session worker's done flag: raised on the worker's thread once its
// result is stored (release order), seen by the tick (acquire), lowered on
// the UI thread when its run begins or is let go, and by the tick that
// takes it. Its steps are the supervisor's (SessionSupervisor.cpp).
class DoneFlag {
 public:
  void Raise();
  void Lower();
  bool Raised() const;

 private:
  std::atomic<int32_t> value_{0};
};

struct SessionState {
  int32_t supervisorStopped = 0;
  int32_t minimizedOnce = 0;
  int32_t launchPending = 0;
  int32_t launchDone = 0;
  int32_t typePasswordPending = 0;
  int32_t connectedCaptionSeen = 0;
  int32_t confirmCountdown = kConfirmTicks;
  int32_t sessionActive = 0;
  DoneFlag discoveryDone;
  DoneFlag publicAddressDone;
  int32_t sessionSeen = 0;
  int32_t bannerHandCursor = 0;
};
