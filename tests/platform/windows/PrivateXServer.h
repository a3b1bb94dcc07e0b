#pragma once
// Makes sure an X11 test has a display: when none is set (the test was not
// started under tools/with-xvfb), it starts an Xvfb of its own for this
// process and ends it at exit, with the window manager that
// ORV_WINDOW_MANAGER names (openbox), as tools/with-xvfb does.

#include <xcb/xcb.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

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
    const char* manager = std::getenv("ORV_WINDOW_MANAGER");
    if (got > 0 && manager && std::string(manager) == "openbox") StartOpenbox();
  }
  ~PrivateXServer() {
    for (pid_t pid : {managerPid_, pid_}) {
      if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
      }
    }
  }

  void StartOpenbox() {
    managerPid_ = fork();
    if (managerPid_ == 0) {
      execlp("openbox", "openbox", "--sm-disable", "--config-file", "/etc/xdg/openbox/rc.xml",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    // Openbox drops the windows mapped while it starts up: it is ready once
    // it has taken a window in. A window lost that way is mapped anew.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const char name[] = "WM_STATE";
    xcb_intern_atom_reply_t* wmState = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(sizeof name - 1), name), nullptr);
    for (int attempt = 0; wmState && attempt < 20; ++attempt) {
      const xcb_window_t probe = xcb_generate_id(connection);
      xcb_create_window(connection, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 10, 10, 0,
                        XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
      xcb_map_window(connection, probe);
      bool managed = false;
      for (int i = 0; i < 10 && !managed; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        xcb_get_property_reply_t* state = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, probe, wmState->atom, XCB_ATOM_ANY, 0, 0),
            nullptr);
        managed = state && state->type != XCB_ATOM_NONE;
        std::free(state);
      }
      xcb_destroy_window(connection, probe);
      if (managed) break;
    }
    std::free(wmState);
    xcb_disconnect(connection);
  }

  pid_t pid_ = -1;
  pid_t managerPid_ = -1;
};
