#include "quota/QuotaFetchStarter.h"

namespace {

QuotaFetchJob ProcessJob(StoppableWaiter& waiter) {
  return QuotaFetchJob{ProcessTrafficTable(), ProcessQuotaFlags(), waiter};
}

}  // namespace

QuotaFetchStarter::QuotaFetchStarter()
    : ownWaiter_(std::make_unique<StoppableWaiter>()), job_(ProcessJob(*ownWaiter_)) {}

QuotaFetchStarter::QuotaFetchStarter(QuotaFetchJob job) : job_(std::move(job)) {}

QuotaFetchStarter::~QuotaFetchStarter() {
  if (ownWaiter_) {
    ownWaiter_->Stop();
  }
  WaitForFetch();
}

bool QuotaFetchStarter::OnTimer(bool sessionSeen) {
  if (!sessionSeen) {
    return false;
  }
  QuotaFlags& flags = job_.flags;
  if (!flags.QuotasReady() && !flags.FetchRunning()) {
    // The thread that cleared fetchRunning has ended its work; collect it.
    WaitForFetch();
    flags.BeginFetch();
    fetchThread_ = std::thread([this] { QuotaFetchThread(job_); });
  }
  return flags.QuotasReady();
}

void QuotaFetchStarter::OnReset() { job_.flags.Reset(); }

void QuotaFetchStarter::WaitForFetch() {
  if (fetchThread_.joinable()) {
    fetchThread_.join();
  }
}
