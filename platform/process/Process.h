#pragma once
// Programs start from an argv vector, never through a shell.

#include <functional>
#include <string>
#include <vector>

// Starts argv[0] (searched on PATH when it has no slash) with the given
// arguments. Returns the child's pid, or -1 when it could not be started.
int SpawnProcess(const std::vector<std::string>& argv);
// The same; `onExit` gets the child's exit code (128 + the signal that ended
// it) on the thread that reaps it, once it has ended.
int SpawnProcess(const std::vector<std::string>& argv, std::function<void(int exitCode)> onExit);

// Ends a process at once, as TerminateProcess does. False when there is no such process.
bool KillProcess(int pid);

// True while a process with this pid exists (and is not a finished child).
bool ProcessExists(int pid);
