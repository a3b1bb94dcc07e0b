#include "quota/QuotaFetchStarter.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

struct QuotaFetchStarter::Run {
  std::atomic<bool> stopping{false};
  std::mutex lock;
  std::condition_variable ended;
  bool finished = false;  // guarded by lock
};

QuotaFetchStarter::QuotaFetchStarter(QuotaFetchJob job) : job_(std::move(job)) {}

QuotaFetchStarter::~QuotaFetchStarter() {
  if (!fetchThread_.joinable()) {
    return;
  }
  run_->stopping.store(true, std::memory_order_release);
  std::unique_lock<std::mutex> guard(run_->lock);
  // Never wait long: the thread may be in a message box that needs this thread.
  if (run_->ended.wait_for(guard, kFetchStopWait, [this] { return run_->finished; })) {
    guard.unlock();
    fetchThread_.join();
  } else {
    guard.unlock();
    fetchThread_.detach();
  }
}

bool QuotaFetchStarter::TickFindsQuotasReady(bool sessionSeen) {
  if (!sessionSeen) {
    return false;
  }
  QuotaFlags& flags = job_.flags;
  if (!flags.QuotasReady() && !flags.FetchRunning()) {
    // The thread that cleared fetchRunning has ended its work; collect it.
    WaitForFetch();
    flags.BeginFetch();
    run_ = std::make_shared<Run>();
    QuotaFetchJob job = job_;
    const std::shared_ptr<Run>& run = run_;
    job.stopRequested = [run] { return run->stopping.load(std::memory_order_acquire); };
    // The thread keeps its own copies of the job and the run.
    fetchThread_ = std::thread([job, run]() mutable {
      QuotaFetchThread(job);
      std::lock_guard<std::mutex> guard(run->lock);
      run->finished = true;
      run->ended.notify_all();
    });
  }
  return flags.QuotasReady();
}

void QuotaFetchStarter::OnReset() { job_.flags.Reset(); }

void QuotaFetchStarter::WaitForFetch() {
  if (fetchThread_.joinable()) {
    fetchThread_.join();
  }
}
