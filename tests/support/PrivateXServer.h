#pragma once
// An X server of the test's own for a test run without a display (not under
// tools/with-xvfb): Xvfb on a free display, which $DISPLAY then names.

#include <string>
#include <utility>

#include "tests/support/Command.h"

struct XServerOptions {
  std::string screen = "1280x1024x24";  // screen 0: width x height x depth
};

class PrivateXServer {
 public:
  explicit PrivateXServer(XServerOptions options = {}) : options_(std::move(options)) {}
  // Ends the server it started and puts $DISPLAY back as it was.
  ~PrivateXServer();
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  // Keeps $DISPLAY when it is set; otherwise starts Xvfb and sets $DISPLAY
  // to it. False, with why, when that fails.
  bool Ensure(std::string* why);

  // The one that every test of this process shares, ended at exit.
  static PrivateXServer& Shared();

 private:
  XServerOptions options_;
  ChildProgram server_;
};
