#pragma once
// The end of the user's session, as the desktop tells it: the session
// manager's request to save (Qt's commit data request) and SIGTERM. Either
// runs the handler once, on the UI thread.

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

#include "platform/UniqueFd.h"

class EndOfSessionWatch {
 public:
  // Blocks SIGTERM for the whole process, so that only the watch receives
  // it: call before any thread starts (before the application object).
  static void BlockTerminationSignal();

  // Watches until destroyed; the application object must exist.
  explicit EndOfSessionWatch(std::function<void()> onEnd);
  ~EndOfSessionWatch();
  EndOfSessionWatch(const EndOfSessionWatch&) = delete;
  EndOfSessionWatch& operator=(const EndOfSessionWatch&) = delete;

 private:
  void End();

  std::function<void()> onEnd_;
  bool ended_ = false;
  UniqueFd termination_;
  std::unique_ptr<QSocketNotifier> notifier_;
  QMetaObject::Connection commitData_;
};
