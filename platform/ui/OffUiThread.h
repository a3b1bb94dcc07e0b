#pragma once
// Work that may block for seconds (a network exchange whose result the
// caller needs before it goes on) runs on a thread of its own, while the UI
// thread's loop keeps turning: timers tick, windows repaint.

#include <QEventLoop>
#include <QMetaObject>
#include <optional>
#include <thread>

template <typename Work>
auto RunOffUiThread(Work work) -> decltype(work()) {
  std::optional<decltype(work())> result;
  QEventLoop loop;
  // The loop is only told to quit once the result is in; the join below
  // hands it over.
  std::thread worker([&] {
    result.emplace(work());
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();
  return std::move(*result);
}
