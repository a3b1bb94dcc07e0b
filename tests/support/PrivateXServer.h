#pragma once
// An X server of the test's own for a test run without a display (not under
// tools/with-xvfb): Xvfb on a free display, which $DISPLAY then names, with
// the window manager asked for.

#include <optional>
#include <string>
#include <utility>

#include "tests/support/Command.h"

// The window manager that ORV_WINDOW_MANAGER names ("openbox"), as
// tools/with-xvfb reads it; empty for none.
std::string WindowManagerAsked();

struct XServerOptions {
  std::string screen = "1280x1024x24";  // screen 0: width x height x depth
  // Started once the display answers: "openbox", or none when empty.
  std::string windowManager = WindowManagerAsked();
  // trayer, the host of the notification area (a panel at the top right),
  // started after the window manager.
  bool trayHost = false;
  // A server of the object's own even when $DISPLAY names one: a test that
  // drives the pointer and the keys must not do it on the user's desktop.
  bool ownServer = false;
};

class PrivateXServer {
 public:
  explicit PrivateXServer(XServerOptions options = {}) : options_(std::move(options)) {}
  // Ends the server it started (its window manager first) and puts $DISPLAY
  // back as it was.
  ~PrivateXServer();
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  // Keeps $DISPLAY when it is set (unless a server of its own is asked for);
  // otherwise starts Xvfb, sets $DISPLAY to it and starts the window manager,
  // which manages windows on return, and the tray host. False, with why,
  // when that fails.
  bool Ensure(std::string* why);

  // The one that every test of this process shares, ended at exit.
  static PrivateXServer& Shared();

  // The X server this object started, or -1 when it uses one it was given.
  int ServerPid() const { return server_.pid(); }
  // Starts the notification area now (on a server of this object's own).
  bool StartTrayHost(std::string* why);

 private:
  bool StartWindowManager(std::string* why);
  void StopServer();

  XServerOptions options_;
  ChildProgram server_;
  ChildProgram windowManager_;
  ChildProgram trayHost_;
  std::optional<std::string> displayBefore_;
};
