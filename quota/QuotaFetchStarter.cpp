#include "quota/QuotaFetchStarter.h"

QuotaFetchStarter::QuotaFetchStarter(QuotaFetchJob job) : job_(std::move(job)) {}

// Never waits long: the fetch may be in a message box that needs this thread.
QuotaFetchStarter::~QuotaFetchStarter() = default;

bool QuotaFetchStarter::TickFindsQuotasReady(bool sessionSeen) {
  if (!sessionSeen) {
    return false;
  }
  QuotaFlags& flags = job_.flags;
  if (!flags.QuotasReady() && !flags.FetchRunning()) {
    // The fetch that cleared fetchRunning has ended its work; collect it.
    WaitForFetch();
    flags.BeginFetch();
    // Started, it runs, if only to see the stop and clear fetchRunning.
    fetch_ = std::make_unique<Worker>(kFetchStopWait, Worker::AtStop::kFinishWaiting);
    // The thread keeps its own copy of the job.
    fetch_->Post([job = job_](const WorkerStop& stop) mutable {
      job.stopRequested = [&stop] { return stop.Requested(); };
      QuotaFetchThread(job);
    });
  }
  return flags.QuotasReady();
}

void QuotaFetchStarter::OnReset() { job_.flags.Reset(); }

void QuotaFetchStarter::WaitForFetch() {
  if (fetch_) fetch_->WaitIdle();
}
