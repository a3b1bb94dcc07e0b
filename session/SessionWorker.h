#pragma once
// A worker thread of the session set-up and what it shares with the main
// window. The thread works on copies of its own; it stores its result under
// the run's lock and announces it in the same hold (a done flag, or a call
// for the UI thread), unless the main window has let the run go: the session
// ended, a newer run began, or the window is going. Once LetGo has returned,
// the thread writes nothing that the main window owns.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

// How long the destructor waits for a thread to end before leaving it to end
// alone, holding only its copies and the run's own state.
inline constexpr std::chrono::milliseconds kWorkerStopWait{2000};

// What a worker's body sees of its run: whether it is to give up.
class WorkerStop {
 public:
  bool Requested() const { return requested_.load(std::memory_order_acquire); }
  void Request() { requested_.store(true, std::memory_order_release); }

 private:
  std::atomic<bool> requested_{false};
};

template <class Result>
class SessionWorker {
 public:
  // The body gives the result, or none when it gave up; it looks at the stop
  // before each long step.
  using Body = std::function<std::optional<Result>(const WorkerStop& stop)>;

  // announce runs on the worker thread, under the run's lock, right after the
  // result is stored.
  explicit SessionWorker(std::function<void()> announce) : announce_(std::move(announce)) {}
  ~SessionWorker() {
    LetGo();
    const auto until = std::chrono::steady_clock::now() + kWorkerStopWait;
    for (Thread& t : threads_) {
      std::unique_lock guard(t.run->lock);
      if (t.run->ended.wait_until(guard, until, [&] { return t.run->finished; })) {
        guard.unlock();
        t.thread.join();
      } else {
        guard.unlock();
        t.thread.detach();
      }
    }
  }
  SessionWorker(const SessionWorker&) = delete;
  SessionWorker& operator=(const SessionWorker&) = delete;

  // Lets the current run go, then starts body on a thread of its own. False
  // when no thread could be made: no result will come.
  bool Start(Body body) {
    LetGo();
    JoinFinished();
    auto run = std::make_shared<Run>();
    try {
      std::thread thread([run, body = std::move(body), announce = announce_] {
        std::optional<Result> result = body(run->stop);
        std::lock_guard guard(run->lock);
        if (result && !run->letGo) {
          run->result = std::move(result);
          if (announce) announce();
        }
        run->finished = true;
        run->ended.notify_all();
      });
      threads_.push_back({run, std::move(thread)});
    } catch (const std::system_error&) {
      return false;
    }
    current_ = std::move(run);
    return true;
  }

  // The current run is to give up; its result is never stored or announced.
  void LetGo() {
    if (!current_) return;
    current_->stop.Request();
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
    for (Thread& t : threads_) t.thread.join();
    threads_.clear();
  }

 private:
  struct Run {
    WorkerStop stop;
    std::mutex lock;
    std::condition_variable ended;
    bool letGo = false;             // guarded by lock
    bool finished = false;          // guarded by lock
    std::optional<Result> result;   // guarded by lock
  };
  struct Thread {
    std::shared_ptr<Run> run;
    std::thread thread;
  };

  void JoinFinished() {
    std::erase_if(threads_, [](Thread& t) {
      std::unique_lock guard(t.run->lock);
      if (!t.run->finished) return false;
      guard.unlock();
      t.thread.join();
      return true;
    });
  }

  std::function<void()> announce_;
  std::shared_ptr<Run> current_;
  std::vector<Thread> threads_;
};
