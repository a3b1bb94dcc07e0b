#include "session/SerialWorker.h"

#include <mutex>
#include <set>
#include <utility>

struct SerialWorker::Kinds {
  bool Take(int kind) {
    std::lock_guard guard(lock);
    if (busy.count(kind) != 0) return false;
    busy.insert(kind);
    return true;
  }
  void Release(int kind) {
    std::lock_guard guard(lock);
    busy.erase(busy.find(kind));
  }

  mutable std::mutex lock;
  std::multiset<int> busy;  // guarded by lock
};

SerialWorker::SerialWorker() : kinds_(std::make_shared<Kinds>()) {}

SerialWorker::~SerialWorker() { worker_.Stop(); }

bool SerialWorker::Start(int kind, std::function<void()> job) {
  if (!kinds_->Take(kind)) return false;
  const bool queued = worker_.Post([kinds = kinds_, kind, job = std::move(job)](const WorkerStop&) mutable {
    job();
    job = nullptr;  // what the job holds goes before it counts as done
    kinds->Release(kind);
  });
  if (!queued) kinds_->Release(kind);
  return queued;
}

bool SerialWorker::Busy(int kind) const {
  std::lock_guard guard(kinds_->lock);
  return kinds_->busy.count(kind) != 0;
}

void SerialWorker::WaitIdle() const { worker_.WaitIdle(); }
