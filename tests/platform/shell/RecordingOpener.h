#pragma once
// An xdg-open stand-in first on PATH, for this process and the programs it
// starts, that records each call: its argument count, then each argument,
// one a line.

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/shell/TempFolder.h"

class RecordingOpener {
 public:
  RecordingOpener()
      : path_("PATH", folder_.path() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "")) {
    // One printf, so that one call lands in the record whole.
    const std::string script = folder_.Write(
        "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >> \"$0.args\"\n");
    chmod(script.c_str(), 0700);
  }
  // Every call so far, waiting up to five seconds for the first.
  std::string Recorded() const {
    WaitForCalls(1);
    return Text();
  }
  // The calls so far, each as its arguments.
  std::vector<std::vector<std::string>> Calls() const {
    std::vector<std::vector<std::string>> calls;
    std::istringstream lines(Text());
    for (std::string count; std::getline(lines, count);) {
      std::vector<std::string> arguments(static_cast<std::size_t>(std::atoi(count.c_str())));
      for (std::string& argument : arguments) std::getline(lines, argument);
      calls.push_back(arguments);
    }
    return calls;
  }
  // True once `count` calls are recorded, within five seconds.
  bool WaitForCalls(std::size_t count) const {
    for (int i = 0; i < 500; ++i) {
      if (Calls().size() >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

 private:
  std::string Text() const {
    std::stringstream text;
    text << std::ifstream(folder_.path() + "/xdg-open.args").rdbuf();
    return text.str();
  }

  TempFolder folder_;
  ScopedEnv path_;
};
