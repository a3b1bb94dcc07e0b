#pragma once
// Programs start from an argv vector, never through a shell.

#include <functional>
#include <string>
#include <vector>

#include "platform/UniqueFd.h"

// Starts argv[0] (searched on PATH when it has no slash) with the given
// arguments. Returns the child's pid, or -1 when it could not be started.
int SpawnProcess(const std::vector<std::string>& argv);
// The same; `onExit` gets the child's exit code (128 + the signal that ended
// it) on the thread that reaps it, once it has ended.
int SpawnProcess(const std::vector<std::string>& argv, std::function<void(int exitCode)> onExit);
// The same with NAME=VALUE entries in its environment, each in place of
// ours of that name.
int SpawnWithEnvironment(const std::vector<std::string>& argv, const std::vector<std::string>& environment);

// A child spoken to over one stream socket that is both its standard input
// and output (a socket, so that writing to a child gone raises no SIGPIPE
// when sent with MSG_NOSIGNAL).
struct ConnectedChild {
  int pid = -1;     // -1 when it could not be started
  UniqueFd socket;  // our end, close-on-exec
};
// Starts argv as SpawnProcess does, its standard error on /dev/null.
ConnectedChild SpawnConnected(const std::vector<std::string>& argv, const std::vector<std::string>& environment);

// Ends a process at once, as TerminateProcess does. False when there is no such process.
bool KillProcess(int pid);

// True while a process with this pid exists (and is not a finished child).
bool ProcessExists(int pid);
