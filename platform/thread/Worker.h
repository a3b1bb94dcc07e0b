#pragma once
// One worker thread and its queue of jobs: the way the program runs work off
// the UI thread. Jobs run one at a time, in the order they were posted; while
// none waits the thread sleeps on a condition, woken by the next post or the
// stop.
//
// A stop takes no more jobs, tells the one under way to give up (its
// WorkerStop), drops the jobs still waiting or carries them out (they see
// the stop too), as the worker was made, and waits for the thread within a
// bound. A thread still
// inside a job once the bound has passed is left to end alone: that is the
// one place a thread is detached, so a job holds only what it owns (copies,
// state it shares) and what lasts the whole run (the bundle's services),
// never a member of the object that posted it.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

// How long a stop waits for the job under way, unless the worker says
// otherwise: a few of the program's shortest time-outs.
inline constexpr std::chrono::milliseconds kWorkerStopWait{2000};

// What a job sees of its worker: whether it is to give up. A job looks at
// it before each long step (a request, a pause, a look-up).
class WorkerStop {
 public:
  bool Requested() const { return requested_.load(std::memory_order_acquire); }
  void Request() { requested_.store(true, std::memory_order_release); }

 private:
  std::atomic<bool> requested_{false};
};

class Worker {
 public:
  using Job = std::function<void(const WorkerStop& stop)>;
  // What a stop does with the jobs still waiting.
  enum class AtStop { kDropWaiting, kFinishWaiting };

  explicit Worker(std::chrono::milliseconds stopBound = kWorkerStopWait, AtStop atStop = AtStop::kDropWaiting);
  // Stops, as Stop() does.
  ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Queues the job; false, with nothing queued, once stopping.
  bool Post(Job job);
  // The first half of a stop, at once: no more jobs are taken, the job
  // under way is told to give up, the waiting ones are dropped (or kept, to
  // be carried out).
  void AskToStop();
  // Stops the worker (above). True when the thread ended within the bound
  // and was joined, false when it was left to end alone; later calls
  // return the first one's answer.
  bool Stop();
  // Returns once no job waits or runs, or the thread has ended.
  void WaitIdle() const;
  // True while a job waits or runs.
  bool Busy() const;
  // True once the thread has ended (after a stop).
  bool Ended() const;

 private:
  struct Shared;  // the queue and the flags, shared with the thread
  static void Run(const std::shared_ptr<Shared>& shared);

  std::shared_ptr<Shared> shared_;
  std::thread thread_;
  bool stopped_ = false;
  bool joined_ = false;
};
