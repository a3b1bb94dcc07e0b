// The periodic tasks of the main window, with a surface that records what
// they asked of the window and doubles for the hook, the pings and the pauses.

#include "session/PeriodicTasks.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "tests/platform/registry/TempRegistry.h"
#include "tests/session/SessionParts.h"
#include "tests/session/TestMainDeps.h"
#include "tests/support/WaitFor.h"

namespace {

class RecordingPeriodicSurface final : public PeriodicTaskSurface {
 public:
  void StartTimer(UINT_PTR id, UINT periodMs) override {
    calls.push_back("start " + std::to_string(id) + " " + std::to_string(periodMs));
  }
  void StopTimer(UINT_PTR id) override { calls.push_back("stop " + std::to_string(id)); }
  void StartTimeExchange() override { calls.push_back("time exchange"); }
  void ShowQuotasReady() override { calls.push_back("quotas ready"); }
  void ShowQuotasSearching() override { calls.push_back("quotas searching"); }

  std::vector<std::string> calls;
};

// A hook that answers a fixed value to each argument and keeps the calls.
class RecordingHook final : public ShutdownHook {
 public:
  int32_t HookAol(int32_t set) override {
    std::lock_guard<std::mutex> guard(lock_);
    calls_.push_back(set);
    return set ? answerToSet : answerToUnset;
  }
  std::vector<int32_t> Calls() const {
    std::lock_guard<std::mutex> guard(lock_);
    return calls_;
  }
  std::atomic<int32_t> answerToUnset{1};
  std::atomic<int32_t> answerToSet{1};

 private:
  mutable std::mutex lock_;
  std::vector<int32_t> calls_;
};

// A hook whose calls wait until the test lets them end.
class HeldHook final : public ShutdownHook {
 public:
  int32_t HookAol(int32_t) override {
    std::unique_lock<std::mutex> guard(lock_);
    ++calls_;
    changed_.notify_all();
    changed_.wait(guard, [this] { return released_; });
    return 1;
  }
  void AwaitCall() {
    std::unique_lock<std::mutex> guard(lock_);
    changed_.wait(guard, [this] { return calls_ > 0; });
  }
  void Release() {
    std::lock_guard<std::mutex> guard(lock_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  int calls_ = 0;
  bool released_ = false;
};

// Ping bursts that wait until the test lets them end, so that the test sees
// one still under way.
class HeldPings {
 public:
  int Burst(const std::string& host, int requests) {
    std::unique_lock<std::mutex> guard(lock_);
    bursts_.push_back(host + " x" + std::to_string(requests));
    changed_.notify_all();
    changed_.wait(guard, [this] { return released_; });
    return 1;
  }
  void WaitForBursts(std::size_t count) {
    std::unique_lock<std::mutex> guard(lock_);
    changed_.wait(guard, [&] { return bursts_.size() >= count; });
  }
  void Release() {
    std::lock_guard<std::mutex> guard(lock_);
    released_ = true;
    changed_.notify_all();
  }
  std::vector<std::string> Bursts() {
    std::lock_guard<std::mutex> guard(lock_);
    return bursts_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::string> bursts_;
  bool released_ = false;
};

class PeriodicTasksTest : public testing::Test, protected SessionParts {
 protected:
  PeriodicTasksTest() { settings.pingUrl = "ping.kovra.test"; }
  ~PeriodicTasksTest() override { pings.Release(); }

  // Every task but the tray click's, once.
  void TickQuietTasks() {
    tasks.OnPingTimer();
    tasks.OnTimeTimer();
    tasks.OnQuotaTimer();
    tasks.OnHookTimer();
    tasks.WaitForWorkers();
  }
  void ExpectNothingAsked() {
    EXPECT_TRUE(periodicSurface.calls.empty());
    EXPECT_TRUE(pings.Bursts().empty());
    EXPECT_TRUE(hook.Calls().empty());
    EXPECT_TRUE(services.presenters.messageBoxes.Shown().empty()) << "no quota fetch ran";
  }

  TempRegistry registry;  // the quota fetch reads its settings from the store
  TestMainDeps services;
  RecordingPeriodicSurface periodicSurface;
  RecordingHook hook;
  HeldPings pings;
  SessionState state;
  AolAutomation automation{Context()};
  PeriodicTasks tasks{{settings, state, automation, periodicSurface, hook, services.waiter},
                      services.deps.QuotaFetch(),
                      [this](const std::string& host, int requests) { return pings.Burst(host, requests); }};
};

TEST_F(PeriodicTasksTest, NothingButTheTrayClickActsBeforeTheFirstSession) {
  settings.doPing = 1;
  settings.doHAtom = 1;
  settings.haltwick = 1;
  TickQuietTasks();
  ExpectNothingAsked();

  world.StartAol();
  tasks.OnTrayClickTimer();
  EXPECT_FALSE(world.windows.IsVisible(world.frame));
  EXPECT_EQ(periodicSurface.calls, std::vector<std::string>{"stop 3"});
  EXPECT_EQ(surface.buttonTexts, std::vector<std::string>{"Affiche AOL"});
}

TEST_F(PeriodicTasksTest, SettingsOffKeepEachTaskQuietOnceASessionWasSeen) {
  state.sessionSeen = 1;
  settings.doHAtom = 0;
  services.deps.quotaFlags.fetchRunning = 1;  // a fetch under way: the tick waits for it
  TickQuietTasks();
  ExpectNothingAsked();

  settings.doHAtom = 1;
  tasks.OnTimeTimer();
  EXPECT_EQ(periodicSurface.calls, std::vector<std::string>{"time exchange"});
}

TEST_F(PeriodicTasksTest, PingBurstRunsOffTheUiThreadAndIsNotDoubled) {
  state.sessionSeen = 1;
  settings.doPing = 1;
  tasks.OnPingTimer();  // returns at once although the burst is held
  pings.WaitForBursts(1);
  tasks.OnPingTimer();
  tasks.OnPingTimer();
  pings.Release();
  tasks.WaitForWorkers();
  EXPECT_EQ(pings.Bursts(), std::vector<std::string>{"ping.kovra.test x5"});

  settings.pingUrl = "10.0.0.9";  // read at each tick
  tasks.OnPingTimer();
  tasks.WaitForWorkers();
  EXPECT_EQ(pings.Bursts().back(), "10.0.0.9 x5");
}

struct HookCase {
  const char* what;
  int32_t answerToUnset;
  int32_t answerToSet;
  std::vector<int32_t> calls;  // after two ticks
  int pauses;                  // after two ticks
  bool timerStopped;
};

TEST_F(PeriodicTasksTest, HookIsSetOnceOrRetriedEveryTickUntilItIs) {
  const HookCase cases[] = {
      {"both succeed: set, then the next tick stops the timer", 1, 1, {0, 1}, 2, true},
      {"the removal fails: no pause before setting", 0, 1, {0, 1}, 1, true},
      {"setting fails: retried", 1, 0, {0, 1, 0, 1}, 4, false},
  };
  for (const HookCase& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingHook caseHook;
    caseHook.answerToUnset = c.answerToUnset;
    caseHook.answerToSet = c.answerToSet;
    RecordingPeriodicSurface caseSurface;
    CountingWaiter pauses;
    state.sessionSeen = 1;
    settings.haltwick = 1;
    PeriodicTasks hookTasks({settings, state, automation, caseSurface, caseHook, pauses},
                            services.deps.QuotaFetch());
    for (int tick = 0; tick < 2; ++tick) {
      hookTasks.OnHookTimer();
      hookTasks.WaitForWorkers();
    }
    EXPECT_EQ(caseHook.Calls(), c.calls);
    EXPECT_EQ(pauses.Waits(), c.pauses);
    EXPECT_EQ(pauses.LastPause(), kHookPause);
    const std::vector<std::string> stopped = {"stop 6"};
    EXPECT_EQ(caseSurface.calls, c.timerStopped ? stopped : std::vector<std::string>());
  }
}

TEST_F(PeriodicTasksTest, HooksTryHoldsTheSequenceSoThatNoSwitchComesBetweenItsCalls) {
  HeldHook held;
  state.sessionSeen = 1;
  settings.haltwick = 1;
  PeriodicTasks hookTasks({settings, state, automation, periodicSurface, held, services.waiter},
                          services.deps.QuotaFetch());
  hookTasks.OnHookTimer();
  held.AwaitCall();
  EXPECT_FALSE(held.Sequence().try_lock()) << "held between HookAol(0) and HookAol(1)";
  held.Release();
  hookTasks.WaitForWorkers();
  ASSERT_TRUE(held.Sequence().try_lock()) << "let go once the try is over";
  held.Sequence().unlock();
}

TEST_F(PeriodicTasksTest, QuotasReadyStopTheTimerAndTheResetStartsAFreshFetch) {
  state.sessionSeen = 1;
  services.deps.quotaFlags.quotasReady = 1;
  tasks.OnQuotaTimer();
  EXPECT_EQ(periodicSurface.calls, (std::vector<std::string>{"quotas ready", "stop 5"}));

  periodicSurface.calls.clear();
  tasks.OnQuotaReset();
  EXPECT_EQ(periodicSurface.calls, (std::vector<std::string>{"quotas searching", "start 5 2000"}));
  EXPECT_FALSE(services.deps.quotaFlags.QuotasReady());

  // The fresh fetch finds no modem number in the store and says so.
  periodicSurface.calls.clear();
  tasks.OnQuotaTimer();
  tasks.WaitForWorkers();
  EXPECT_TRUE(periodicSurface.calls.empty());
  EXPECT_EQ(services.presenters.messageBoxes.Texts(), std::vector<std::string>{kQuotaNoModemMessage});
}

TEST(MinutesTimerPeriodTest, HoldsMinutesToWhatATimerTakes) {
  const std::pair<int32_t, UINT> cases[] = {
      {5, 300000u}, {1, 60000u}, {0, 10u}, {-3, 10u}, {35791, 2147460000u}, {35792, 0x7FFFFFFFu}};
  for (const auto& [minutes, period] : cases) EXPECT_EQ(MinutesTimerPeriod(minutes), period) << minutes;
}

}  // namespace
