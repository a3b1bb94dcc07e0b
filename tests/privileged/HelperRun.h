#pragma once
// The helper program run by a test as the program runs it: one end of a
// socketpair as its descriptor 3, its standard error read back as its log.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/UniqueFd.h"

struct HelperRun {
  pid_t pid = -1;
  UniqueFd channel;  // the test's end
  UniqueFd log;      // the helper's standard error
};

// Starts `path` with `descriptor3` as its descriptor 3 (a new socketpair's
// end when it is -1). None when it cannot start.
std::optional<HelperRun> StartHelper(const std::string& path, int descriptor3 = -1);
// One message sent, one read back within a second; none on EOF or time-out.
std::optional<std::vector<uint8_t>> Exchange(int channel, const std::vector<uint8_t>& message);
// What the log holds so far, waiting up to `within` for `marker`.
std::string ReadLog(int log, const std::string& marker, std::chrono::milliseconds within);
// The helper's exit code once it ended within `within`; none while it runs.
std::optional<int> WaitForHelperExit(pid_t pid, std::chrono::milliseconds within);
