#pragma once
// The main window's side of the quota fetch: timer 5 starts a fetch thread
// once a session has been seen and tells when the figures are ready; the
// quota window's reset (message 1125) asks for a fresh fetch.
//
//   TickFindsQuotasReady(sessionSeen)  every tick of timer 5 (2000 ms): starts
//                         a fetch when none runs and none is done. True when
//                         the tick finds quotasReady set: enable button 1021
//                         and menu item 3503 ("Afficher les &quotas..."), stop
//                         the timer.
//   OnReset()             on message 1125: grey the item ("Recherche des
//                         quotas en cours"), disable the button, call this,
//                         and set timer 5 again.
//
// At most one fetch runs at a time, on a worker of its own
// (platform/thread/Worker.h). The destructor tells it to stop and waits for
// it a short while; a thread still inside a request, a pause or a message
// box then ends on its own, holding only the job's parts, which last the
// whole run. The program stops its pauses as it ends, before
// the starter goes, so that no pause keeps the thread.

#include <chrono>
#include <memory>

#include "platform/thread/Worker.h"
#include "quota/QuotaFetch.h"

inline constexpr std::chrono::milliseconds kFetchStopWait{2000};

class QuotaFetchStarter {
 public:
  // The job's parts must outlive the fetch (tests see to it with WaitForFetch).
  explicit QuotaFetchStarter(QuotaFetchJob job);
  ~QuotaFetchStarter();
  QuotaFetchStarter(const QuotaFetchStarter&) = delete;
  QuotaFetchStarter& operator=(const QuotaFetchStarter&) = delete;

  bool TickFindsQuotasReady(bool sessionSeen);
  void OnReset();

  // Waits for the fetch of the last start, if any, to end.
  void WaitForFetch();

 private:
  QuotaFetchJob job_;
  std::unique_ptr<Worker> fetch_;  // the last start's
};
