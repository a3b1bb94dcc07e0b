#pragma once
// Programs run from the tests: from argv vectors (never a shell), argv[0]
// looked up on PATH, and no wait without a bound.

#include <signal.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

struct CommandResult {
  int exitCode = -1;   // -1 when it could not start, was killed or timed out
  std::string output;  // what it wrote (standard error too, unless kept apart)
};

struct CommandOptions {
  std::chrono::seconds timeout{60};  // then it is killed
  bool errorsInOutput = true;        // false: its standard error is the test's own
};

// Runs argv and waits for it to end.
CommandResult RunCommand(const std::vector<std::string>& argv, const CommandOptions& options = {});

// Runs argv; true when it exits 0. Its output is dropped, its errors are the test's.
bool RunProgram(const std::vector<std::string>& argv);

struct ChildOptions {
  std::string folder;  // where it starts; empty: where the test runs
  // The child's descriptor that writes into a pipe the test reads with
  // ReadUntil (1 for its standard output); -1: no pipe.
  int pipeDescriptor = -1;
  bool quiet = false;  // its standard output and error, unless piped, go to /dev/null
  int stopSignal = SIGTERM;
  // NAME=VALUE entries put into the test's own environment for it, each
  // replacing the test's entry of that name.
  std::vector<std::string> environment;
};

// A program in the background, stopped and reaped when the object goes.
class ChildProgram {
 public:
  ChildProgram() = default;
  ~ChildProgram() { Stop(); }
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  // Starts argv (stopping the one before); false, with why, when it cannot.
  bool Start(const std::vector<std::string>& argv, const ChildOptions& options, std::string* why);
  // Reads the pipe until `marker` has come, at most `within`: what came up
  // to the marker's end (what came after it is kept for the next read), or
  // nothing when the program closed the pipe or time ran out first.
  std::optional<std::string> ReadUntil(const std::string& marker, std::chrono::milliseconds within);
  // The next whole line that begins with `prefix`, without its line break;
  // the lines before it are passed over. Nothing as for ReadUntil.
  std::optional<std::string> ReadLine(const std::string& prefix, std::chrono::milliseconds within);
  // Sends the stop signal and reaps it; nothing when none runs.
  void Stop();
  // Waits at most `within` for it to end on its own and reaps it: its exit
  // code (-1 when a signal ended it), or nothing while it still runs.
  std::optional<int> WaitForExit(std::chrono::milliseconds within);

  bool running() const { return pid_ > 0; }
  int pid() const { return pid_; }

 private:
  int pid_ = -1;
  int pipe_ = -1;
  int stopSignal_ = SIGTERM;
  std::string unread_;  // read from the pipe past the last marker
};
