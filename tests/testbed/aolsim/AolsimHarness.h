#pragma once
// Helpers for tests that run the real aolsim under Xvfb: where it is, its
// log, waiting for something to happen within a bound, and a fixture with
// the X server's windows.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/windows/X11WindowSystem.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/WaitFor.h"

// aolsim sits beside the test programs, in the build's bin folder.
inline std::string AolsimFolder() {
  if (const char* binary = std::getenv("ORV_BINARY_DIR")) return std::string(binary) + "/bin";
  char self[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string path(self, n > 0 ? static_cast<std::size_t>(n) : 0);
  return path.substr(0, path.rfind('/'));
}

// aolsim's log file, private to one test.
class AolsimLogFile {
 public:
  AolsimLogFile() {
    char name[] = "/tmp/aolsim-log.XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    path_ = name;
  }
  ~AolsimLogFile() { std::remove(path_.c_str()); }
  AolsimLogFile(const AolsimLogFile&) = delete;
  AolsimLogFile& operator=(const AolsimLogFile&) = delete;

  const std::string& Path() const { return path_; }
  std::vector<std::string> Lines() const {
    std::ifstream in(path_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  bool Has(const std::string& line) const {
    for (const std::string& l : Lines()) {
      if (l == line) return true;
    }
    return false;
  }
  bool WaitForLine(const std::string& line) const {
    return WaitFor([&] { return Has(line); });
  }
  // A line that begins with `prefix`, within `bound`.
  bool WaitForLineWithin(const std::string& prefix, std::chrono::milliseconds bound) const {
    return WaitFor(
        [&] {
          for (const std::string& l : Lines()) {
            if (l.rfind(prefix, 0) == 0) return true;
          }
          return false;
        },
        bound);
  }
  // The lines that begin with "typed " or are "enter", in order.
  std::vector<std::string> Keys() const {
    std::vector<std::string> keys;
    for (const std::string& l : Lines()) {
      if (l.rfind("typed ", 0) == 0 || l == "enter") keys.push_back(l);
    }
    return keys;
  }

 private:
  std::string path_;
};

// A test of aolsim on a real X server: a display of its own when it has none,
// the server's windows, and aolsim's log.
class AolsimDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(PrivateXServer::Shared().Ensure(&error)) << error;
    windows = OpenX11WindowSystem("", &error);
    ASSERT_TRUE(windows) << error;
  }

  AolsimLogFile log;
  std::unique_ptr<WindowSystem> windows;
};
