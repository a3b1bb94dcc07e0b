#pragma once
// An X server of the test's own for a test run without a display (not under
// tools/with-xvfb): Xvfb on a free display, which $DISPLAY then names.

#include <optional>
#include <string>
#include <utility>

#include "tests/support/Command.h"

struct XServerOptions {
  std::string screen = "1280x1024x24";  // screen 0: width x height x depth
  // A desktop on it: the Openbox window manager, and trayer as the host of
  // the notification area (a panel at the top right). Either makes the
  // server always one of the object's own, whatever $DISPLAY names.
  bool windowManager = false;
  bool trayHost = false;
};

class PrivateXServer {
 public:
  explicit PrivateXServer(XServerOptions options = {}) : options_(std::move(options)) {}
  // Ends the server it started and puts $DISPLAY back as it was.
  ~PrivateXServer();
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  // Keeps $DISPLAY when it is set (unless a desktop is asked for); otherwise
  // starts Xvfb, sets $DISPLAY to it and starts the desktop's programs, each
  // once it answers. False, with why, when that fails.
  bool Ensure(std::string* why);

  // The one that every test of this process shares, ended at exit.
  static PrivateXServer& Shared();

 private:
  bool StartServer(std::string* why);
  bool StartDesktop(std::string* why);

  XServerOptions options_;
  ChildProgram server_;
  ChildProgram windowManager_;
  ChildProgram trayHost_;
  std::optional<std::string> displayBefore_;
};
