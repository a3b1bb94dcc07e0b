#include "tests/support/PrivateXServer.h"

#include <cstdlib>

namespace {

// Xvfb writes the number of the display it took, then a line break, here.
constexpr int kDisplayDescriptor = 3;
constexpr std::chrono::seconds kStartTimeout{20};

}  // namespace

PrivateXServer::~PrivateXServer() {
  if (!server_.running()) return;
  server_.Stop();
  unsetenv("DISPLAY");
}

bool PrivateXServer::Ensure(std::string* why) {
  const char* display = std::getenv("DISPLAY");
  if (display && *display) return true;
  ChildOptions options;
  options.pipeDescriptor = kDisplayDescriptor;
  options.quiet = true;
  std::string failure;
  if (!server_.Start({"Xvfb", "-displayfd", std::to_string(kDisplayDescriptor), "-screen", "0",
                      options_.screen, "-nolisten", "tcp", "-noreset"},
                     options, &failure)) {
    if (why) *why = "Xvfb could not be started: " + failure;
    return false;
  }
  const std::optional<std::string> number = server_.ReadUntil("\n", kStartTimeout);
  if (!number || *number == "\n") {
    server_.Stop();
    if (why) *why = "Xvfb did not start";
    return false;
  }
  setenv("DISPLAY", (":" + number->substr(0, number->find('\n'))).c_str(), 1);
  return true;
}

PrivateXServer& PrivateXServer::Shared() {
  static PrivateXServer server;
  return server;
}
