#include "platform/ui/QuitSignal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cerrno>
#include <QSocketNotifier>

#include "platform/ui/ModalRuns.h"

namespace {

// The handler only writes a byte: all it may do in a signal handler.
int wakeWrite = -1;

void OnSignal(int) {
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(wakeWrite, &byte, 1);
  errno = saved;
}

bool MakeWakePipe() {
  if (wakeWrite >= 0) {
    return true;
  }
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
    return false;
  }
  wakeWrite = ends[1];
  auto* notifier = new QSocketNotifier(ends[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [readEnd = ends[0]] {
    char bytes[16];
    while (read(readEnd, bytes, sizeof bytes) > 0) {
    }
    PostQuitMessage(0);
  });
  return true;
}

}  // namespace

void QuitOnSignal(int signalNumber) {
  if (QCoreApplication::instance() == nullptr || !MakeWakePipe()) {
    return;
  }
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signalNumber, &action, nullptr);
}
