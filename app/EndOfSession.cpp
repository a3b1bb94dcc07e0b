#include "app/EndOfSession.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QSessionManager>

namespace {

sigset_t TerminationSignal() {
  sigset_t mask;
  sigemptyset(&mask);
  sigaddset(&mask, SIGTERM);
  return mask;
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
  // The session may end: what must be done is done before the program answers.
  commitData_ = QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, qGuiApp,
                                 [this](QSessionManager&) { End(); });
}

EndOfSessionWatch::~EndOfSessionWatch() { QObject::disconnect(commitData_); }

void EndOfSessionWatch::End() {
  if (ended_) return;
  ended_ = true;
  onEnd_();
}
