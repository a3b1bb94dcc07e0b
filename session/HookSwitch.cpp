#include "session/HookSwitch.h"

#include <mutex>

namespace {

void CarryOut(ShutdownHook& hook, Waiter& waiter, bool on) {
  const std::lock_guard sequence(hook.Sequence());
  if (on) {
    if (hook.HookAol(0) != 0) waiter.Wait(kHookSwitchPause);
    hook.HookAol(1);
  } else {
    hook.HookAol(0);
  }
  waiter.Wait(kHookSwitchPause);
}

}  // namespace

HookSwitch::HookSwitch(ShutdownHook& hook, Waiter& waiter)
    : hook_(hook), waiter_(waiter), worker_(kHookSwitchStopWait, Worker::AtStop::kFinishWaiting) {}

HookSwitch::~HookSwitch() { worker_.Stop(); }

// The hook and the waiter last the run: the job may hold them.
void HookSwitch::Switch(bool on) {
  worker_.Post([&hook = hook_, &waiter = waiter_, on](const WorkerStop&) { CarryOut(hook, waiter, on); });
}

void HookSwitch::WaitIdle() { worker_.WaitIdle(); }
