#pragma once
// The end of the user's session, as the desktop tells it: SIGTERM, and the
// session manager's end of the session (Qt's quit of the application, which
// it sends when the session manager says the session dies). Either runs the
// handler once, on the UI thread, before anything of the program ends.

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

#include "platform/UniqueFd.h"

class EndOfSessionWatch : public QObject {
 public:
  // Blocks SIGTERM for the whole process, so that only the watch receives
  // it: call before any thread starts (before the application object).
  static void BlockTerminationSignal();

  // Watches until destroyed; the application object must exist.
  explicit EndOfSessionWatch(std::function<void()> onEnd);
  ~EndOfSessionWatch() override;
  EndOfSessionWatch(const EndOfSessionWatch&) = delete;
  EndOfSessionWatch& operator=(const EndOfSessionWatch&) = delete;

 protected:
  // The application's quit: the handler instead of Qt's own.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void End();

  std::function<void()> onEnd_;
  bool ended_ = false;
  UniqueFd termination_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

// Qt ends the process with exit() from inside the event loop when the X
// server goes away: nothing on the window's stack is ever unwound, so its
// settings would not be saved. While a watch lives, such an exit first runs
// the handler (on the thread that called exit), then ends the process at once.
class DisplayLossWatch {
 public:
  explicit DisplayLossWatch(std::function<void()> onExit);
  ~DisplayLossWatch();
  DisplayLossWatch(const DisplayLossWatch&) = delete;
  DisplayLossWatch& operator=(const DisplayLossWatch&) = delete;
};
