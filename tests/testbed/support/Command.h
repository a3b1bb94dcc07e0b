#pragma once
// Programs run from the tests, from argv vectors (never a shell).

#include <string>
#include <vector>

struct CommandResult {
  int exitCode = -1;  // -1 when it could not start, was killed or timed out
  std::string output;  // standard output and standard error
};

// Runs argv[0] (looked up on PATH) and waits at most timeoutSeconds.
CommandResult RunCommand(const std::vector<std::string>& argv, int timeoutSeconds = 60);

// Starts argv[0] in the background; its pid, or -1.
int StartCommand(const std::vector<std::string>& argv);
// Sends SIGKILL and reaps it.
void KillCommand(int pid);
