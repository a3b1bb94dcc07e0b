#pragma once
// The main window's slow jobs (a ping burst, the shutdown hook's calls and
// pauses) on one worker, off the UI thread, one at a time. A job of a kind
// that is already waiting or running is not taken again, so that a slow job
// never piles up behind itself.
//
// A job must hold only what lasts the whole run (copies, the bundle's
// services): the destructor drops the jobs still waiting and waits a short
// while (kWorkerStopWait) for the running one; one that takes longer then
// ends on its own (platform/thread/Worker.h).

#include <functional>
#include <memory>

#include "platform/thread/Worker.h"

class SerialWorker {
 public:
  SerialWorker();
  ~SerialWorker();
  SerialWorker(const SerialWorker&) = delete;
  SerialWorker& operator=(const SerialWorker&) = delete;

  // Queues job under kind; false, and nothing queued, while a job of that
  // kind waits or runs.
  bool Start(int kind, std::function<void()> job);
  // True while a job of that kind waits or runs.
  bool Busy(int kind) const;
  // Returns once no job waits or runs.
  void WaitIdle() const;

 private:
  struct Kinds;  // the kinds waiting or running, shared with the jobs

  std::shared_ptr<Kinds> kinds_;
  Worker worker_;  // last: it stops first
};
