#include "session/HookSwitch.h"

#include <condition_variable>
#include <deque>
#include <mutex>

struct HookSwitch::Shared {
  Shared(ShutdownHook& h, Waiter& w) : hook(h), waiter(w) {}

  ShutdownHook& hook;
  Waiter& waiter;
  std::mutex lock;
  std::condition_variable changed;
  std::deque<bool> asked;  // guarded by lock
  bool running = false;    // a switch is under way; guarded by lock
  bool stopping = false;   // guarded by lock
  bool exited = false;     // guarded by lock
};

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

HookSwitch::HookSwitch(ShutdownHook& hook, Waiter& waiter) : shared_(std::make_shared<Shared>(hook, waiter)) {
  thread_ = std::thread(Run, shared_);
}

HookSwitch::~HookSwitch() {
  std::unique_lock guard(shared_->lock);
  shared_->stopping = true;
  shared_->changed.notify_all();
  const bool exited = shared_->changed.wait_for(guard, kHookSwitchStopWait, [this] { return shared_->exited; });
  guard.unlock();
  if (exited) {
    thread_.join();
  } else {
    thread_.detach();  // it holds its own share of the state
  }
}

void HookSwitch::Switch(bool on) {
  std::lock_guard guard(shared_->lock);
  shared_->asked.push_back(on);
  shared_->changed.notify_all();
}

void HookSwitch::WaitIdle() {
  std::unique_lock guard(shared_->lock);
  shared_->changed.wait(guard, [this] { return (shared_->asked.empty() && !shared_->running) || shared_->exited; });
}

void HookSwitch::Run(const std::shared_ptr<Shared>& shared) {
  std::unique_lock guard(shared->lock);
  for (;;) {
    shared->changed.wait(guard, [&] { return shared->stopping || !shared->asked.empty(); });
    if (shared->asked.empty()) break;  // stopping, with nothing left to do
    const bool on = shared->asked.front();
    shared->asked.pop_front();
    shared->running = true;
    guard.unlock();
    CarryOut(shared->hook, shared->waiter, on);
    guard.lock();
    shared->running = false;
    shared->changed.notify_all();
  }
  shared->exited = true;
  shared->changed.notify_all();
}
