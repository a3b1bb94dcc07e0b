#include "platform/thread/Worker.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

struct Worker::Shared {
  Shared(std::chrono::milliseconds bound, AtStop whenStopping) : stopBound(bound), atStop(whenStopping) {}

  const std::chrono::milliseconds stopBound;
  const AtStop atStop;
  WorkerStop stop;
  mutable std::mutex lock;
  mutable std::condition_variable changed;
  std::deque<Job> waiting;  // guarded by lock
  bool running = false;     // a job is under way; guarded by lock
  bool stopping = false;    // guarded by lock
  bool exited = false;      // guarded by lock
};

Worker::Worker(std::chrono::milliseconds stopBound, AtStop atStop)
    : shared_(std::make_shared<Shared>(stopBound, atStop)), thread_(Run, shared_) {}

Worker::~Worker() { Stop(); }

bool Worker::Post(Job job) {
  {
    std::lock_guard guard(shared_->lock);
    if (shared_->stopping) return false;
    shared_->waiting.push_back(std::move(job));
  }
  shared_->changed.notify_all();
  return true;
}

void Worker::AskToStop() {
  {
    std::lock_guard guard(shared_->lock);
    shared_->stopping = true;
    shared_->stop.Request();
    if (shared_->atStop == AtStop::kDropWaiting) shared_->waiting.clear();
  }
  shared_->changed.notify_all();
}

bool Worker::Stop() {
  if (stopped_) return joined_;
  stopped_ = true;
  AskToStop();
  std::unique_lock guard(shared_->lock);
  joined_ = shared_->changed.wait_for(guard, shared_->stopBound, [this] { return shared_->exited; });
  guard.unlock();
  if (joined_) {
    thread_.join();
  } else {
    // Still inside a job: it holds its own share of the state.
    thread_.detach();
  }
  return joined_;
}

void Worker::WaitIdle() const {
  std::unique_lock guard(shared_->lock);
  shared_->changed.wait(guard, [this] { return (shared_->waiting.empty() && !shared_->running) || shared_->exited; });
}

bool Worker::Ended() const {
  std::lock_guard guard(shared_->lock);
  return shared_->exited;
}

bool Worker::Busy() const {
  std::lock_guard guard(shared_->lock);
  return !shared_->waiting.empty() || shared_->running;
}

void Worker::Run(const std::shared_ptr<Shared>& shared) {
  std::unique_lock guard(shared->lock);
  for (;;) {
    shared->changed.wait(guard, [&] { return shared->stopping || !shared->waiting.empty(); });
    if (shared->waiting.empty()) break;  // stopping, nothing left to do
    Job job = std::move(shared->waiting.front());
    shared->waiting.pop_front();
    shared->running = true;
    guard.unlock();
    job(shared->stop);
    job = nullptr;  // what the job holds goes before it counts as done
    guard.lock();
    shared->running = false;
    shared->changed.notify_all();
  }
  shared->exited = true;
  shared->changed.notify_all();
}
