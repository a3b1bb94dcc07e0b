#pragma once
// A worker thread of the session set-up and what it shares with the main
// window. The thread works on copies of its own; it stores its result under
// the run's lock and announces it in the same hold (a done flag, or a call
// for the UI thread), unless the main window has let the run go: the session
// ended, a newer run began, or the window is going. Once LetGo has returned,
// the thread writes nothing that the main window owns. Each run has a
// worker of its own (platform/thread/Worker.h), so that a run let go never
// holds up the next one; its stop is the worker's.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/thread/Worker.h"

template <class Result>
class SessionWorker {
 public:
  // The body gives the result, or none when it gave up; it looks at the stop
  // before each long step.
  using Body = std::function<std::optional<Result>(const WorkerStop& stop)>;

  // announce runs on the worker thread, under the run's lock, right after the
  // result is stored.
  explicit SessionWorker(std::function<void()> announce) : announce_(std::move(announce)) {}
  // Lets the current run go; each run's worker stops within its bound.
  ~SessionWorker() { LetGo(); }
  SessionWorker(const SessionWorker&) = delete;
  SessionWorker& operator=(const SessionWorker&) = delete;

  // Lets the current run go, then starts body on a thread of its own. False
  // when no thread could be made: no result will come.
  bool Start(Body body) {
    LetGo();
    std::erase_if(runs_, [](const std::unique_ptr<Worker>& worker) { return worker->Ended(); });
    auto run = std::make_shared<Run>();
    std::unique_ptr<Worker> worker;
    try {
      worker = std::make_unique<Worker>();
    } catch (const std::system_error&) {
      return false;
    }
    worker->Post([run, body = std::move(body), announce = announce_](const WorkerStop& stop) {
      std::optional<Result> result = body(stop);
      std::lock_guard guard(run->lock);
      if (result && !run->letGo) {
        run->result = std::move(result);
        if (announce) announce();
      }
    });
    current_ = std::move(run);
    currentWorker_ = worker.get();
    runs_.push_back(std::move(worker));
    return true;
  }

  // The current run is to give up; its result is never stored or announced.
  void LetGo() {
    if (!current_) return;
    if (currentWorker_ != nullptr) currentWorker_->AskToStop();
    std::lock_guard guard(current_->lock);
    current_->letGo = true;
    current_->result.reset();
  }

  // The current run's result, once announced; each result is taken once.
  std::optional<Result> TakeResult() {
    if (!current_) return std::nullopt;
    std::lock_guard guard(current_->lock);
    return std::exchange(current_->result, std::nullopt);
  }

  // Waits until every thread started has ended (tests, before their parts go).
  void WaitForAll() {
    for (const std::unique_ptr<Worker>& worker : runs_) worker->WaitIdle();
    currentWorker_ = nullptr;
    runs_.clear();
  }

 private:
  struct Run {
    std::mutex lock;
    bool letGo = false;            // guarded by lock
    std::optional<Result> result;  // guarded by lock
  };

  std::function<void()> announce_;
  std::shared_ptr<Run> current_;
  Worker* currentWorker_ = nullptr;  // the current run's, among runs_
  // Workers last: their stops come first.
  std::vector<std::unique_ptr<Worker>> runs_;
};
