// The worker and its queue: order, one job at a time, what a stop does with
// the jobs left, and a stop's bound on a job that will not end.
#include "platform/thread/Worker.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/WaitFor.h"

namespace {

using namespace std::chrono_literals;

// A job the test holds until it opens the gate; it notes what it saw.
class Gate {
 public:
  void Pass(const WorkerStop* stop = nullptr) {
    std::unique_lock guard(lock_);
    ++entered_;
    changed_.notify_all();
    changed_.wait(guard, [&] { return open_; });
    if (stop != nullptr) sawStop_ = stop->Requested();
  }
  void Open() {
    std::lock_guard guard(lock_);
    open_ = true;
    changed_.notify_all();
  }
  bool WaitEntered(int count) {
    std::unique_lock guard(lock_);
    return changed_.wait_for(guard, 10s, [&] { return entered_ >= count; });
  }
  bool SawStop() {
    std::lock_guard guard(lock_);
    return sawStop_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  int entered_ = 0;
  bool open_ = false;
  bool sawStop_ = false;
};

// What the jobs did, in order, from whichever thread.
class Trail {
 public:
  void Add(const std::string& what) {
    std::lock_guard guard(lock_);
    entries_.push_back(what);
  }
  std::vector<std::string> Entries() {
    std::lock_guard guard(lock_);
    return entries_;
  }

 private:
  std::mutex lock_;
  std::vector<std::string> entries_;
};

TEST(Worker, RunsItsJobsOneAtATimeInTheOrderPosted) {
  Gate gate;
  Trail trail;
  Worker worker;
  ASSERT_TRUE(worker.Post([&](const WorkerStop&) {
    trail.Add("first begins");
    gate.Pass();
    trail.Add("first ends");
  }));
  for (const char* name : {"second", "third"}) {
    ASSERT_TRUE(worker.Post([&trail, name](const WorkerStop&) { trail.Add(name); }));
  }
  ASSERT_TRUE(gate.WaitEntered(1));
  EXPECT_TRUE(worker.Busy());
  EXPECT_EQ(trail.Entries(), std::vector<std::string>{"first begins"}) << "the others wait for the first";
  gate.Open();
  worker.WaitIdle();
  EXPECT_FALSE(worker.Busy());
  EXPECT_EQ(trail.Entries(), (std::vector<std::string>{"first begins", "first ends", "second", "third"}));
}

TEST(Worker, AStopTellsTheJobUnderWayAndDropsOrCarriesOutTheWaitingOnes) {
  for (const Worker::AtStop atStop : {Worker::AtStop::kDropWaiting, Worker::AtStop::kFinishWaiting}) {
    const bool finishing = atStop == Worker::AtStop::kFinishWaiting;
    Gate gate;
    Trail trail;
    auto worker = std::make_unique<Worker>(10s, atStop);
    worker->Post([&](const WorkerStop& stop) { gate.Pass(&stop); });
    worker->Post([&](const WorkerStop& stop) { trail.Add(stop.Requested() ? "waiting, told to stop" : "waiting"); });
    ASSERT_TRUE(gate.WaitEntered(1));
    worker->AskToStop();
    EXPECT_FALSE(worker->Post([&](const WorkerStop&) { trail.Add("posted after the stop"); }));
    gate.Open();
    EXPECT_TRUE(worker->Stop()) << "ended within the bound, and joined";
    EXPECT_TRUE(gate.SawStop());
    EXPECT_EQ(trail.Entries(), finishing ? std::vector<std::string>{"waiting, told to stop"} : std::vector<std::string>{})
        << finishing;
  }
}

TEST(Worker, AJobThatOutlastsTheBoundIsLeftToEndAloneWithWhatItHolds) {
  Gate gate;
  auto kept = std::make_shared<std::string>("the job's own");
  std::weak_ptr<std::string> watch = kept;
  {
    Worker worker(50ms);
    worker.Post([&gate, kept = std::move(kept)](const WorkerStop& stop) {
      gate.Pass(&stop);
      EXPECT_EQ(*kept, "the job's own");
    });
    ASSERT_TRUE(gate.WaitEntered(1));
    EXPECT_FALSE(worker.Stop()) << "still inside its job after the bound";
    EXPECT_FALSE(watch.expired()) << "the job keeps what it holds";
  }
  gate.Open();
  EXPECT_TRUE(WaitFor([&] { return watch.expired(); })) << "the job ended alone and let go of it";
  EXPECT_TRUE(gate.SawStop());
}

}  // namespace
