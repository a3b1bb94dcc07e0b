#pragma once
// The AOL client stand-in: AOL's main window with its sign-on window, the
// password field that signs on after Enter, the welcome window, the failure
// box, and the sign-off (SIGUSR1 or the Escape key) back to a sign-on window.

#include "testbed/aolsim/AolsimLog.h"
#include "testbed/aolsim/AolsimOptions.h"
#include "testbed/aolsim/SessionLink.h"
#include "testbed/aolsim/XWindows.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <string>

class AolsimApp {
 public:
  AolsimApp(const AolsimOptions& options, xcb_connection_t* connection, xcb_screen_t* screen,
            AolsimLog& log);
  ~AolsimApp();
  AolsimApp(const AolsimApp&) = delete;
  AolsimApp& operator=(const AolsimApp&) = delete;

  // Runs until closed or told to stop by SIGTERM, SIGINT or SIGHUP (read
  // from signalFd, which also brings SIGUSR1). The exit code.
  int Run(int signalFd);

 private:
  // AOL's windows as they are now; none when absent.
  struct Windows {
    xcb_window_t frame = XCB_WINDOW_NONE;
    xcb_window_t signOn = XCB_WINDOW_NONE;
    xcb_window_t edit = XCB_WINDOW_NONE;
    xcb_window_t welcome = XCB_WINDOW_NONE;
    xcb_window_t failureBox = XCB_WINDOW_NONE;
  };
  enum class Stage { kSignOn, kConnecting, kSignedOn };

  void ShowSignOn(const std::string& caption);
  void HandleEvent(xcb_generic_event_t* event);
  void HandleKey(const xcb_key_press_event_t* key);
  void HandleClose(xcb_window_t window);
  void HandleSignal(int signal);
  void CheckPassword();
  void SignedOn();
  void SignOnFailed(const std::string& why);
  void SignOff(const std::string& why);

  const AolsimOptions& options_;
  xcb_connection_t* connection_;
  XWindows x_;
  AolsimLog& log_;
  xcb_key_symbols_t* keySymbols_;
  SessionLink link_;
  Windows windows_;
  Stage stage_ = Stage::kSignOn;
  std::string field_;  // what the password field holds
  bool running_ = true;
};
