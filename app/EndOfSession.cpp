#include "app/EndOfSession.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

sigset_t TerminationSignal() {
  sigset_t mask;
  sigemptyset(&mask);
  sigaddset(&mask, SIGTERM);
  return mask;
}

// The watch's handler; taken by the first exit that finds it.
std::atomic<std::function<void()>*> exitHandler{nullptr};

void RunExitHandler() {
  std::function<void()>* handler = exitHandler.exchange(nullptr);
  if (handler == nullptr) return;
  std::fputs("orvandile: the display went away; the program ends\n", stderr);
  (*handler)();
  // What exit() would run next (Qt's own objects) expects a display.
  std::_Exit(0);
}

}  // namespace

void EndOfSessionWatch::BlockTerminationSignal() {
  const sigset_t mask = TerminationSignal();
  pthread_sigmask(SIG_BLOCK, &mask, nullptr);
}

EndOfSessionWatch::EndOfSessionWatch(std::function<void()> onEnd) : onEnd_(std::move(onEnd)) {
  const sigset_t mask = TerminationSignal();
  termination_ = UniqueFd(signalfd(-1, &mask, SFD_CLOEXEC | SFD_NONBLOCK));
  if (termination_.Valid()) {
    notifier_ = std::make_unique<QSocketNotifier>(termination_.Get(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
      signalfd_siginfo info{};
      while (read(termination_.Get(), &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
      }
      End();
    });
  }
  // Installed last, so it sees the quit before the dialog framework does.
  QCoreApplication::instance()->installEventFilter(this);
}

EndOfSessionWatch::~EndOfSessionWatch() {
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

bool EndOfSessionWatch::eventFilter(QObject* watched, QEvent* event) {
  if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
    End();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

void EndOfSessionWatch::End() {
  if (ended_) return;
  ended_ = true;
  onEnd_();
}

DisplayLossWatch::DisplayLossWatch(std::function<void()> onExit) {
  static const bool registered = std::atexit(RunExitHandler) == 0;
  if (registered) exitHandler.store(new std::function<void()>(std::move(onExit)));
}

DisplayLossWatch::~DisplayLossWatch() { delete exitHandler.exchange(nullptr); }
