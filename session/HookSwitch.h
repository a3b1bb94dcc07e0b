#pragma once
// The Haltwick box of the options dialog acting on the shutdown hook at once.
// Switching on: HookAol(0); after a non-zero result a pause of 300 ms; then
// HookAol(1). Switching off: HookAol(0). Either way a pause of 300 ms ends
// the switch. The calls and pauses run on a worker of this object's own, one
// switch after another in the order they were asked for, so that the dialog
// keeps answering meanwhile; a switch asked for is carried out even once the
// dialog has gone. Each switch holds the hook's sequence lock, so that timer
// 6's tries never come between its calls. The owner (the program's logic)
// keeps it for the whole run.

#include <chrono>

#include "platform/clock/Waiter.h"
#include "platform/haltwick/ShutdownHook.h"
#include "platform/thread/Worker.h"

inline constexpr std::chrono::milliseconds kHookSwitchPause{300};
// How long the destructor waits for the switches still asked for.
inline constexpr std::chrono::milliseconds kHookSwitchStopWait{3000};

class HookSwitch {
 public:
  // The Haltwick module's hook or its built-in replacement. hook and waiter
  // are used on the switch's thread and must outlive it (the program's last
  // the run). A stopped waiter makes the pauses short.
  HookSwitch(ShutdownHook& hook, Waiter& waiter);
  // Carries out the switches still asked for, waiting at most
  // kHookSwitchStopWait; a call that takes longer then ends on its own.
  ~HookSwitch();
  HookSwitch(const HookSwitch&) = delete;
  HookSwitch& operator=(const HookSwitch&) = delete;

  void Switch(bool on);
  // Returns once every switch asked for is done (tests).
  void WaitIdle();

 private:
  ShutdownHook& hook_;
  Waiter& waiter_;
  Worker worker_;  // last: it stops first
};
