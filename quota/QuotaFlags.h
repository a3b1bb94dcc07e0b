#pragma once
// The flags the UI thread and the quota fetch thread share.
//
//   quotasReady          set by the fetch after all twelve months were parsed;
//                        cleared when a fetch starts and by the reset.
//   fetchRunning         set by the starter just before a fetch thread starts;
//                        cleared by that thread as its last action.
//   modemMessagePending  cleared the first time a fetch finds no modem number.
//
// Stores are release, loads acquire: the ISP figures of the TrafficTable are
// complete and visible once quotasReady reads set. One set for the whole run,
// beside the table in the program's bundle of services.

#include <atomic>
#include <mutex>

class QuotaFlags {
 public:
  std::atomic<int> quotasReady{0};
  std::atomic<int> fetchRunning{0};
  std::atomic<int> modemMessagePending{1};

  bool QuotasReady() const { return quotasReady.load(std::memory_order_acquire) != 0; }
  bool FetchRunning() const { return fetchRunning.load(std::memory_order_acquire) != 0; }

  // The starter, before it starts a thread: quotasReady clear, fetchRunning set.
  void BeginFetch();
  // The fetch thread's last action. A fetch that a reset overtook does not
  // make its figures ready: the next tick starts a fresh one.
  void FinishFetch(bool allMonthsStored);
  // The quota window's reset (message 1125): the figures are no longer ready.
  // A fetch still running is told to end, and keeps fetchRunning set until it
  // has, so that two fetch threads never run at once.
  void Reset();
  // Whether a reset has overtaken the running fetch.
  bool RestartRequested() const { return restartRequested_.load(std::memory_order_acquire); }

 private:
  std::mutex transition_;  // one of FinishFetch and Reset at a time
  std::atomic<bool> restartRequested_{false};
};
