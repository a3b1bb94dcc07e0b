#include "platform/ui/UiThread.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QObject>
#include <QSocketNotifier>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

namespace {

struct Task {
  std::weak_ptr<void> alive;
  std::function<void()> run;
};

class UiQueue : public QObject {
 public:
  UiQueue() : QObject(QCoreApplication::instance()), fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { Drain(); });
  }
  ~UiQueue() override;

  std::thread::id Owner() const { return owner_; }

  void Push(Task task) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      tasks_.push_back(std::move(task));
    }
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(fd_, &one, sizeof one);
  }

 private:
  void Drain() {
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(fd_, &count, sizeof count);
    for (;;) {
      Task task;
      {
        std::lock_guard<std::mutex> guard(lock_);
        if (tasks_.empty()) {
          return;
        }
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      if (task.alive.lock()) {
        task.run();
      }
    }
  }

  const std::thread::id owner_ = std::this_thread::get_id();
  int fd_;
  QSocketNotifier* notifier_ = nullptr;
  std::mutex lock_;
  std::deque<Task> tasks_;
};

// Set and cleared on the UI thread; read by others under the lock.
std::mutex queueLock;
UiQueue* queue = nullptr;

UiQueue::~UiQueue() {
  {
    std::lock_guard<std::mutex> guard(queueLock);
    queue = nullptr;
  }
  close(fd_);
}

}  // namespace

void InitUiThread() {
  std::lock_guard<std::mutex> guard(queueLock);
  if (queue == nullptr && QCoreApplication::instance() != nullptr) {
    queue = new UiQueue();  // the application object owns it
  }
}

bool OnUiThread() {
  std::lock_guard<std::mutex> guard(queueLock);
  return queue != nullptr && queue->Owner() == std::this_thread::get_id();
}

bool PostToUiThread(std::weak_ptr<void> alive, std::function<void()> task) {
  std::lock_guard<std::mutex> guard(queueLock);
  if (queue == nullptr) {
    return false;
  }
  queue->Push(Task{std::move(alive), std::move(task)});
  return true;
}

bool RunOnUiThread(std::weak_ptr<void> alive, const std::function<void()>& task) {
  if (OnUiThread()) {
    if (!alive.lock()) {
      return false;
    }
    task();
    return true;
  }
  struct Done {
    std::mutex lock;
    std::condition_variable signal;
    bool finished = false;
    bool ran = false;
  };
  // Reports when the task is gone, run or not: a task dropped with the queue
  // at the application's end releases its waiter too.
  struct Reporter {
    explicit Reporter(std::shared_ptr<Done> d) : done(std::move(d)) {}
    Reporter(const Reporter&) = delete;
    Reporter& operator=(const Reporter&) = delete;
    ~Reporter() {
      std::lock_guard<std::mutex> guard(done->lock);
      done->finished = true;
      done->ran = ran;
      done->signal.notify_all();
    }
    std::shared_ptr<Done> done;
    bool ran = false;
  };
  auto done = std::make_shared<Done>();
  // The waiter's own token: the task runs only while the target lives, and
  // always reports back, so the waiter never hangs on a vanished window.
  auto keeper = std::make_shared<int>(0);
  const bool queued =
      PostToUiThread(keeper, [alive, task, reporter = std::make_shared<Reporter>(done)] {
        if (alive.lock()) {
          task();
          reporter->ran = true;
        }
      });
  if (!queued) {
    return false;
  }
  std::unique_lock<std::mutex> guard(done->lock);
  done->signal.wait(guard, [&] { return done->finished; });
  return done->ran;
}
