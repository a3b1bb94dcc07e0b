#pragma once
// One worker thread that runs the main window's slow jobs (a ping burst, the
// shutdown hook's calls and pauses) off the UI thread, one at a time. A job
// of a kind that is already waiting or running is not taken again, so that a
// slow job never piles up behind itself.
//
// A job must hold only what lasts the whole run (copies, the bundle's
// services): the destructor drops the jobs still waiting and waits a short
// while (kWorkerStopWait, as for the session's workers) for the running
// one; one that takes longer then ends on its own.

#include <functional>
#include <memory>
#include <thread>

#include "session/SessionWorker.h"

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
  struct Shared;
  static void Loop(const std::shared_ptr<Shared>& shared);

  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};
