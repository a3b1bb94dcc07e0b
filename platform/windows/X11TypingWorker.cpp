/*
 * Hands typing jobs to one lazily started thread through a single slot. Start fills the slot and
 * marks the outcome under way; Run empties it, types without holding the mutex, and stores the
 * outcome that Result reads and Wait blocks for. The mutex guards the slot, the outcome and the
 * stopping flag.
 */
#include "platform/windows/X11TypingWorker.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <memory>

#include "platform/windows/X11Atoms.h"
#include "platform/windows/X11Keyboard.h"

X11TypingWorker::~X11TypingWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  // The condition variable only reaches a thread waiting for a job; the eventfd reaches one inside
  // Type. It is closed after the join, since the thread uses it until then.
  if (stopEvent_ >= 0) {
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(stopEvent_, &one, sizeof one);
  }
  if (thread_.joinable()) thread_.join();
  if (stopEvent_ >= 0) close(stopEvent_);
}

bool X11TypingWorker::Start(xcb_window_t window, std::u32string text, xcb_timestamp_t time) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (outcome_ == TypingOutcome::kUnderWay) return false;
  if (!thread_.joinable()) {
    // Made before the thread, which reads the descriptor without the lock.
    stopEvent_ = eventfd(0, EFD_CLOEXEC);
    thread_ = std::thread([this] { Run(); });
  }
  job_ = Job{window, std::move(text), time};
  outcome_ = TypingOutcome::kUnderWay;
  changed_.notify_all();
  return true;
}

TypingOutcome X11TypingWorker::Result() {
  std::lock_guard<std::mutex> lock(mutex_);
  return outcome_;
}

TypingOutcome X11TypingWorker::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  // Returns at once with the last outcome when nothing is under way.
  changed_.wait(lock, [&] { return outcome_ != TypingOutcome::kUnderWay; });
  return outcome_;
}

void X11TypingWorker::Run() {
  int screenNumber = 0;
  struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
  };
  std::unique_ptr<xcb_connection_t, Disconnect> connection(
      xcb_connect(display_.empty() ? nullptr : display_.c_str(), &screenNumber));
  std::unique_ptr<X11Keyboard> keyboard;
  // Without a usable screen the keyboard stays null, and jobs end as not typed instead of leaving
  // Wait blocked.
  if (!xcb_connection_has_error(connection.get())) {
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
    if (screens.rem) {
      keyboard = std::make_unique<X11Keyboard>(connection.get(), screens.data->root, InternX11Atoms(connection.get()));
    }
  }
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || job_.has_value(); });
      if (stopping_) {
        // A job still in the slot is dropped, and its waiter released.
        if (outcome_ == TypingOutcome::kUnderWay) outcome_ = TypingOutcome::kNotTyped;
        changed_.notify_all();
        return;
      }
      job = std::move(*job_);
      job_.reset();
    }
    const TypingOutcome outcome = keyboard ? keyboard->Type(job.window, job.text, job.time, X11Keyboard::kReadBound, stopEvent_)
                                           : TypingOutcome::kNotTyped;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      outcome_ = outcome;
    }
    changed_.notify_all();
  }
}
