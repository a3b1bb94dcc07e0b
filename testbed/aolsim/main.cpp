// aolsim: the AOL client stand-in for the tests and the demo.
//   aolsim [-nNAME] [-pPASSWORD] [--password-is TEXT] [--log FILE]
//          [--tunnel HOST:PORT] [--adapter-alias TEXT] [--notice-after-field]
//          [--frame-class|--frame-caption|--child-class|--edit-class|--static-class|
//           --signon-caption|--signoff-caption|--welcome-caption|--failure-class|
//           --failure-caption|--notice-text TEXT]
// The right password is "sésame" unless --password-is says otherwise.
// SIGUSR1 or Escape signs off; SIGTERM ends it.

#include "testbed/aolsim/AolsimApp.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  AolsimOptions options;
  std::string error;
  if (!ParseAolsimOptions(argc, argv, &options, &error)) {
    std::fprintf(stderr, "aolsim: %s\n", error.c_str());
    return 2;
  }
  // Blocked before any thread starts, so that only the signal fd sees them.
  sigset_t signals;
  sigemptyset(&signals);
  for (int s : {SIGUSR1, SIGTERM, SIGINT, SIGHUP}) sigaddset(&signals, s);
  sigprocmask(SIG_BLOCK, &signals, nullptr);
  const int signalFd = signalfd(-1, &signals, SFD_CLOEXEC);

  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(connection)) {
    std::fprintf(stderr, "aolsim: cannot open the X display\n");
    return 1;
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
  int status = 1;
  {
    AolsimLog log(options.logPath);
    AolsimApp app(options, connection, screens.data, log);
    status = app.Run(signalFd);
  }
  xcb_disconnect(connection);
  close(signalFd);
  return status;
}
