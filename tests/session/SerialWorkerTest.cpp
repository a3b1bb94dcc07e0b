// The worker of the main window's slow jobs: one job of a kind at a time,
// the kinds in the order queued, and its going away with a job under way.
#include "session/SerialWorker.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/WaitFor.h"

namespace {

using namespace std::chrono_literals;

// Holds the jobs that pass it until the test opens it; shared with the jobs,
// which may outlive the worker.
class Gate {
 public:
  void Pass(const std::string& who) {
    std::unique_lock guard(lock_);
    passed_.push_back(who);
    changed_.notify_all();
    changed_.wait(guard, [&] { return open_; });
  }
  void Open() {
    std::lock_guard guard(lock_);
    open_ = true;
    changed_.notify_all();
  }
  bool WaitPassed(std::size_t count) {
    std::unique_lock guard(lock_);
    return changed_.wait_for(guard, 10s, [&] { return passed_.size() >= count; });
  }
  std::vector<std::string> Passed() {
    std::lock_guard guard(lock_);
    return passed_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::string> passed_;
  bool open_ = false;
};

enum Kind { kPing = 1, kHook = 2 };

TEST(SerialWorkerTest, OneJobOfAKindAtATimeAndTheKindsInTheOrderQueued) {
  auto gate = std::make_shared<Gate>();
  SerialWorker worker;
  ASSERT_TRUE(worker.Start(kPing, [gate] { gate->Pass("ping"); }));
  ASSERT_TRUE(gate->WaitPassed(1));
  EXPECT_FALSE(worker.Start(kPing, [gate] { gate->Pass("second ping"); })) << "a burst under way is not doubled";
  EXPECT_TRUE(worker.Start(kHook, [gate] { gate->Pass("hook"); })) << "another kind waits its turn";
  EXPECT_FALSE(worker.Start(kHook, [gate] { gate->Pass("second hook"); })) << "nor is one that waits";
  EXPECT_TRUE(worker.Busy(kPing));
  EXPECT_TRUE(worker.Busy(kHook));
  gate->Open();
  worker.WaitIdle();
  EXPECT_EQ(gate->Passed(), (std::vector<std::string>{"ping", "hook"}));
  EXPECT_FALSE(worker.Busy(kPing));
  EXPECT_TRUE(worker.Start(kPing, [gate] { gate->Pass("ping again"); })) << "free again once it ended";
  worker.WaitIdle();
  EXPECT_EQ(gate->Passed().back(), "ping again");
}

TEST(SerialWorkerTest, GoingAwayDropsTheWaitingJobsAndLetsOneThatOutlastsTheWaitEndOnItsOwn) {
  auto gate = std::make_shared<Gate>();
  auto ended = std::make_shared<std::atomic<bool>>(false);
  {
    SerialWorker worker;
    ASSERT_TRUE(worker.Start(kPing, [gate, ended] {
      gate->Pass("ping");
      ended->store(true);
    }));
    ASSERT_TRUE(worker.Start(kHook, [gate] { gate->Pass("hook"); }));
    ASSERT_TRUE(gate->WaitPassed(1));
  }  // the ping still runs: the worker waited its while and let it go
  EXPECT_FALSE(ended->load());
  gate->Open();
  EXPECT_TRUE(WaitFor([&] { return ended->load(); }));
  EXPECT_EQ(gate->Passed(), std::vector<std::string>{"ping"}) << "the waiting hook was dropped";
}

}  // namespace
