#pragma once
// The main window's side of the quota fetch: timer 5 starts a fetch thread
// once a session has been seen and tells when the figures are ready; the
// quota window's reset (message 1125) asks for a fresh fetch.
//
//   OnTimer(sessionSeen)  every tick of timer 5 (2000 ms). True when
//                         quotasReady is set: enable button 1021 and menu
//                         item 3503 ("Afficher les &quotas..."), stop the timer.
//   OnReset()             on message 1125: grey the item ("Recherche des
//                         quotas en cours"), disable the button, call this,
//                         and set timer 5 again.
//
// At most one fetch thread runs at a time. The destructor cuts the pauses
// short and joins the thread (a message box it shows is waited for).

#include <memory>
#include <thread>

#include "quota/FetchWaiter.h"
#include "quota/QuotaFetch.h"

class QuotaFetchStarter {
 public:
  // The process-wide table and flags, HttpGet, SearchPath and real pauses.
  QuotaFetchStarter();
  // Tests give their own parts; the job's waiter is used as given.
  explicit QuotaFetchStarter(QuotaFetchJob job);
  ~QuotaFetchStarter();
  QuotaFetchStarter(const QuotaFetchStarter&) = delete;
  QuotaFetchStarter& operator=(const QuotaFetchStarter&) = delete;

  bool OnTimer(bool sessionSeen);
  void OnReset();

  // Waits for the fetch thread of the last start, if any, to end.
  void WaitForFetch();

 private:
  std::unique_ptr<StoppableWaiter> ownWaiter_;  // when the job uses the built-in pauses
  QuotaFetchJob job_;
  std::thread fetchThread_;
};
