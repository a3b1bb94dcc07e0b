#pragma once
// Work that may block for seconds (a network exchange whose result the
// caller needs before it goes on) runs on a thread of its own, while the UI
// thread's loop keeps turning: timers tick, windows repaint.

#include <QEventLoop>
#include <QMetaObject>
#include <memory>
#include <optional>
#include <thread>

#include "platform/ui/UiThread.h"

template <typename Work>
auto RunOffUiThread(Work work) -> decltype(work()) {
  std::optional<decltype(work())> result;
  QEventLoop loop;
  // The loop is told to quit through the UI thread's own queue, which the
  // thread sanitizer sees, once the result is in; the join hands it over.
  auto alive = std::make_shared<int>(0);
  std::thread worker([&, done = std::weak_ptr<void>(alive)] {
    result.emplace(work());
    if (!PostToUiThread(done, [&loop] { loop.quit(); })) {
      QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    }
  });
  loop.exec();
  worker.join();
  return std::move(*result);
}
