#pragma once
// The window manager that ORV_WINDOW_MANAGER names (openbox; none when
// unset), on the X server that $DISPLAY names, for a test that started that
// server itself, as tools/with-xvfb starts one.

#include <xcb/xcb.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

class PrivateWindowManager {
 public:
  PrivateWindowManager() = default;
  ~PrivateWindowManager() { Stop(); }
  PrivateWindowManager(const PrivateWindowManager&) = delete;
  PrivateWindowManager& operator=(const PrivateWindowManager&) = delete;

  // Starts it and waits until it manages windows.
  void StartIfAsked() {
    const char* manager = std::getenv("ORV_WINDOW_MANAGER");
    if (!manager || std::string(manager) != "openbox") return;
    pid_ = fork();
    if (pid_ == 0) {
      execlp("openbox", "openbox", "--sm-disable", "--config-file", "/etc/xdg/openbox/rc.xml",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    WaitUntilItManages();
  }

  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  // Openbox drops the windows mapped while it starts up: it is ready once it
  // has taken a window in. A window lost that way is mapped anew.
  static void WaitUntilItManages() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const char name[] = "WM_STATE";
    xcb_intern_atom_reply_t* wmState = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(sizeof name - 1), name),
        nullptr);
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
};
