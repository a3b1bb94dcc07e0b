#pragma once
// Makes sure an X11 test has a display: when none is set (the test was not
// started under tools/with-xvfb), it starts an Xvfb of its own for this
// process and ends it at exit, with the window manager that
// ORV_WINDOW_MANAGER names.

#include "tests/platform/windows/PrivateWindowManager.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

class PrivateXServer {
 public:
  static void Ensure() { static PrivateXServer server; }

 private:
  PrivateXServer() {
    const char* display = std::getenv("DISPLAY");
    if (display && *display) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
             "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    char number[32] = {};
    std::size_t got = 0;
    while (got < sizeof number - 1) {
      const ssize_t n = read(fds[0], number + got, 1);
      if (n <= 0 || number[got] == '\n') break;
      ++got;
    }
    close(fds[0]);
    number[got] = '\0';
    if (got > 0) setenv("DISPLAY", (std::string(":") + number).c_str(), 1);
    if (got > 0) manager_.StartIfAsked();
  }
  ~PrivateXServer() {
    manager_.Stop();
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

  pid_t pid_ = -1;
  PrivateWindowManager manager_;
};
