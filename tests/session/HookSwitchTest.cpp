// The shutdown hook's switch: the calls and pauses in the order asked, off
// the caller's thread, and carried out even when its owner goes at once.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "session/HookSwitch.h"
#include "platform/clock/testing/CountingWaiter.h"
#include "tests/dialogs/RecordingHook.h"

namespace {

// A pause that lasts until the test opens the gate.
class GateWaiter final : public Waiter {
 public:
  bool Wait(std::chrono::milliseconds) override {
    std::unique_lock guard(lock_);
    ++waiting_;
    changed_.notify_all();
    changed_.wait(guard, [this] { return open_; });
    return true;
  }
  void AwaitPause() {
    std::unique_lock guard(lock_);
    changed_.wait(guard, [this] { return waiting_ > 0; });
  }
  void Open() {
    std::lock_guard guard(lock_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  int waiting_ = 0;
  bool open_ = false;
};

TEST(HookSwitch, SwitchesRunInTheOrderAskedWithTheirPauses) {
  const struct {
    int32_t takeAwayResult;
    std::vector<int32_t> calls;
    int pauses;
  } cases[] = {{1, {0, 1, 0, 0, 1}, 5}, {0, {0, 1, 0, 0, 1}, 3}};
  for (const auto& c : cases) {
    RecordingHook hook;
    hook.AnswerTakeAway(c.takeAwayResult);
    CountingWaiter waiter;
    HookSwitch hookSwitch(hook, waiter);
    hookSwitch.Switch(true);
    hookSwitch.Switch(false);
    hookSwitch.Switch(true);
    hookSwitch.WaitIdle();
    EXPECT_EQ(hook.Calls(), c.calls) << c.takeAwayResult;
    EXPECT_EQ(waiter.Waits(), c.pauses) << c.takeAwayResult;
    EXPECT_EQ(waiter.LastPause(), kHookSwitchPause);
  }
}

TEST(HookSwitch, TheCallerGoesOnDuringThePausesOfASwitchHoldingTheHookAndWhatItAskedIsDoneWhenTheSwitchGoes) {
  RecordingHook hook;
  GateWaiter waiter;
  {
    HookSwitch hookSwitch(hook, waiter);
    hookSwitch.Switch(true);
    waiter.AwaitPause();
    hookSwitch.Switch(false);  // returns while the first switch pauses
    EXPECT_EQ(hook.Calls(), std::vector<int32_t>{0});
    EXPECT_FALSE(hook.Sequence().try_lock()) << "timer 6's tries wait for the switch's end";
    waiter.Open();
  }
  EXPECT_EQ(hook.Calls(), (std::vector<int32_t>{0, 1, 0}));
}

}  // namespace
