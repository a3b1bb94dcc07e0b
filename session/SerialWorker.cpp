#include "session/SerialWorker.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <utility>

struct SerialWorker::Shared {
  std::mutex lock;
  std::condition_variable changed;
  std::deque<std::pair<int, std::function<void()>>> waiting;  // guarded by lock
  std::multiset<int> busyKinds;                                // waiting or running; guarded by lock
  bool stopping = false;                                       // guarded by lock
  bool exited = false;                                         // guarded by lock
};

SerialWorker::SerialWorker() : shared_(std::make_shared<Shared>()) {
  thread_ = std::thread(Loop, shared_);
}

SerialWorker::~SerialWorker() {
  std::unique_lock<std::mutex> guard(shared_->lock);
  shared_->stopping = true;
  shared_->waiting.clear();
  shared_->changed.notify_all();
  const bool exited =
      shared_->changed.wait_for(guard, kWorkerStopWait, [this] { return shared_->exited; });
  guard.unlock();
  if (exited) {
    thread_.join();
  } else {
    thread_.detach();  // it holds its own share of the state
  }
}

bool SerialWorker::Start(int kind, std::function<void()> job) {
  std::lock_guard<std::mutex> guard(shared_->lock);
  if (shared_->stopping || shared_->busyKinds.count(kind) != 0) return false;
  shared_->busyKinds.insert(kind);
  shared_->waiting.emplace_back(kind, std::move(job));
  shared_->changed.notify_all();
  return true;
}

bool SerialWorker::Busy(int kind) const {
  std::lock_guard<std::mutex> guard(shared_->lock);
  return shared_->busyKinds.count(kind) != 0;
}

void SerialWorker::WaitIdle() const {
  std::unique_lock<std::mutex> guard(shared_->lock);
  shared_->changed.wait(guard, [this] { return shared_->busyKinds.empty() || shared_->exited; });
}

void SerialWorker::Loop(const std::shared_ptr<Shared>& shared) {
  std::unique_lock<std::mutex> guard(shared->lock);
  for (;;) {
    shared->changed.wait(guard, [&] { return shared->stopping || !shared->waiting.empty(); });
    if (shared->stopping) break;
    auto [kind, job] = std::move(shared->waiting.front());
    shared->waiting.pop_front();
    guard.unlock();
    job();
    job = nullptr;  // what the job holds goes before it counts as done
    guard.lock();
    shared->busyKinds.erase(shared->busyKinds.find(kind));
    shared->changed.notify_all();
  }
  shared->busyKinds.clear();
  shared->exited = true;
  shared->changed.notify_all();
}
