/*
 * Starts programs with posix_spawnp and collects their output through a pipe. Both RunCommand and
 * ChildProgram go through Spawn, which hands back a process id and the read end of the pipe, or an
 * error number, and through ReadPipe, which works against a deadline on the steady clock.
 * RunCommand reads until the pipe closes and then reaps the program in the same call. ChildProgram
 * keeps the process id, the pipe and the text not yet handed out between calls, until Stop or
 * WaitForExit reaps the program and clears them.
 */
#include "tests/support/Command.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <thread>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// How long a stopped program may take to end before it is killed.
constexpr std::chrono::seconds kStopGrace{10};

// A pid of -1 means nothing was started, and error then holds an errno value. Otherwise the caller
// owns the result: it has to reap pid and close readEnd, which is -1 when no pipe was asked for.
struct Spawned {
  pid_t pid = -1;
  int readEnd = -1;
  int error = 0;
};

// The test's environment with the given NAME=VALUE entries in place of its own.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& entries) {
  std::vector<std::string> merged = entries;
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view own(*entry);
    // The name keeps its equals sign, so a given HOME=/given replaces HOME=/root but leaves
    // HOMEPAGE=x alone.
    const std::string_view name = own.substr(0, own.find('=') + 1);
    const bool replaced = std::any_of(entries.begin(), entries.end(), [&](const std::string& given) {
      return std::string_view(given).substr(0, name.size()) == name;
    });
    if (!replaced) merged.emplace_back(own);
  }
  return merged;
}

// Starts argv as the options say; with errorsIntoPipe its standard error
// joins the pipe as well.
Spawned Spawn(const std::vector<std::string>& argv, const ChildOptions& options, bool errorsIntoPipe) {
  Spawned child;
  if (argv.empty()) {
    child.error = EINVAL;
    return child;
  }
  // posix_spawnp takes pointers to writable characters and a closing null, so the arguments are
  // copied and the pointers taken from the copy, which has to live until the call.
  std::vector<std::string> args = argv;
  std::vector<char*> pointers;
  for (std::string& arg : args) pointers.push_back(arg.data());
  pointers.push_back(nullptr);

  int ends[2] = {-1, -1};
  const bool piped = options.pipeDescriptor >= 0;
  // Close-on-exec keeps both ends out of programs started later. One that inherited the write end
  // would hold the pipe open after this child had ended, and the reader would not see it close.
  if (piped && pipe2(ends, O_CLOEXEC) != 0) {
    child.error = errno;
    return child;
  }
  // dup2 onto itself would leave the close-on-exec flag in place.
  if (piped && ends[1] == options.pipeDescriptor) fcntl(ends[1], F_SETFD, 0);

  // The child carries these actions out in the order they are added. The /dev/null opens therefore
  // come before the dup2 calls, so a pipe on descriptor 2 wins over quiet.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!options.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.folder.c_str());
  if (options.quiet) {
    if (options.pipeDescriptor != STDOUT_FILENO) {
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    if (!errorsIntoPipe) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  if (piped) {
    posix_spawn_file_actions_adddup2(&actions, ends[1], options.pipeDescriptor);
    if (errorsIntoPipe) posix_spawn_file_actions_adddup2(&actions, ends[1], STDERR_FILENO);
  }
  std::vector<std::string> environment;
  std::vector<char*> environmentPointers;
  if (!options.environment.empty()) {
    environment = ChildEnvironment(options.environment);
    // The pointers are taken only once the list is complete, because a growing vector may move its
    // strings.
    for (std::string& entry : environment) environmentPointers.push_back(entry.data());
    environmentPointers.push_back(nullptr);
  }
  char** const envp = environment.empty() ? environ : environmentPointers.data();
  // The call returns its error number instead of setting errno, hence rc below.
  const int rc = posix_spawnp(&child.pid, pointers[0], &actions, nullptr, pointers.data(), envp);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must not keep a write end: as long as one is open, reading does not see the end of
  // the output.
  if (piped) close(ends[1]);
  if (rc != 0) {
    if (piped) close(ends[0]);
    child.pid = -1;
    child.error = rc;
    return child;
  }
  child.readEnd = piped ? ends[0] : -1;
  return child;
}

std::string CannotStart(const std::vector<std::string>& argv, int error) {
  return "cannot start " + (argv.empty() ? std::string("nothing") : argv[0]) + ": " + std::strerror(error);
}

// kClosed also stands for a poll or read that failed for good, since no more text can come in
// either case.
enum class ReadEnd { kMarker, kClosed, kTimedOut };

// Appends what the pipe brings to text until the marker is in it, the pipe
// closes or the deadline passes. An empty marker reads up to the close.
ReadEnd ReadPipe(int fd, const std::string& marker, Clock::time_point deadline, std::string& text) {
  for (;;) {
    // Looked for before the clock and the pipe, so a marker already in text is found even when the
    // deadline has passed. The search covers the whole text, so a marker split between two reads
    // is found as well.
    if (!marker.empty() && text.find(marker) != std::string::npos) return ReadEnd::kMarker;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return ReadEnd::kTimedOut;
    pollfd waiting{fd, POLLIN, 0};
    const int ready = poll(&waiting, 1, static_cast<int>(left));
    if (ready < 0 && errno != EINTR) return ReadEnd::kClosed;
    // Nothing to read yet, or a signal broke in: the loop works out the time left again, so
    // interruptions do not extend the deadline.
    if (ready <= 0) continue;
    char buffer[4096];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return ReadEnd::kClosed;
    text.append(buffer, static_cast<std::size_t>(got));
  }
}

int Reap(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// Sends the signal; kills it when it has not ended within the grace.
void StopAndReap(pid_t pid, int signal) {
  kill(pid, signal);
  const auto deadline = Clock::now() + kStopGrace;
  while (Clock::now() < deadline) {
    // Anything but 0 ends the wait: either the program has just been reaped, or there is no such
    // child to wait for.
    if (waitpid(pid, nullptr, WNOHANG) != 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // SIGKILL cannot be caught or ignored, so the wait in Reap, which has no deadline, can follow
  // it.
  kill(pid, SIGKILL);
  Reap(pid);
}

}  // namespace

CommandResult RunCommand(const std::vector<std::string>& argv, const CommandOptions& options) {
  CommandResult result;
  ChildOptions spawnOptions;
  spawnOptions.pipeDescriptor = STDOUT_FILENO;
  const Spawned child = Spawn(argv, spawnOptions, options.errorsInOutput);
  if (child.pid < 0) {
    result.output = CannotStart(argv, child.error);
    return result;
  }
  const bool ended =
      ReadPipe(child.readEnd, "", Clock::now() + options.timeout, result.output) != ReadEnd::kTimedOut;
  close(child.readEnd);
  if (!ended) kill(child.pid, SIGKILL);
  const int status = Reap(child.pid);
  // After a time-out or a death by signal the code stays -1, while the output read so far is kept.
  if (ended && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

bool RunProgram(const std::vector<std::string>& argv) {
  return RunCommand(argv, {.errorsInOutput = false}).exitCode == 0;
}

bool ChildProgram::Start(const std::vector<std::string>& argv, const ChildOptions& options,
                         std::string* why) {
  // Comes before the new start, so a failed Start leaves no program running at all.
  Stop();
  const Spawned child = Spawn(argv, options, false);
  if (child.pid < 0) {
    if (why) *why = CannotStart(argv, child.error);
    return false;
  }
  pid_ = child.pid;
  pipe_ = child.readEnd;
  stopSignal_ = options.stopSignal;
  return true;
}

std::optional<std::string> ChildProgram::ReadUntil(const std::string& marker,
                                                   std::chrono::milliseconds within) {
  // An empty marker is turned away because ReadPipe would take it to mean reading up to the close.
  if (pipe_ < 0 || marker.empty()) return std::nullopt;
  // On failure the text read so far stays in unread_, so a later call can still find a marker
  // whose first part had come.
  if (ReadPipe(pipe_, marker, Clock::now() + within, unread_) != ReadEnd::kMarker) return std::nullopt;
  // With "ready /given yes" waiting and the marker "ready ", end is 0 + 6: the call returns "ready
  // " and leaves "/given yes" for the next one.
  const std::size_t end = unread_.find(marker) + marker.size();
  std::string text = unread_.substr(0, end);
  unread_.erase(0, end);
  return text;
}

std::optional<int> ChildProgram::WaitForExit(std::chrono::milliseconds within) {
  if (pid_ <= 0) return std::nullopt;
  const auto deadline = Clock::now() + within;
  int status = 0;
  for (;;) {
    const pid_t ended = waitpid(pid_, &status, WNOHANG);
    if (ended == pid_) break;
    if (ended < 0 && errno != EINTR) return std::nullopt;
    // Checked after waitpid, so even a wait of zero notices a program that has already ended.
    if (Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Once reaped, the number may be given to another process, so it is forgotten here before Stop
  // could signal it. Output not read by now is dropped with the pipe.
  pid_ = -1;
  if (pipe_ >= 0) close(pipe_);
  pipe_ = -1;
  unread_.clear();
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::optional<std::string> ChildProgram::ReadLine(const std::string& prefix,
                                                  std::chrono::milliseconds within) {
  // One deadline covers all the lines passed over, so a program that keeps writing other lines
  // cannot stretch the wait.
  const auto deadline = Clock::now() + within;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // Time that has run out is passed on as zero, and ReadUntil can still hand out lines that are
    // already waiting.
    std::optional<std::string> line = ReadUntil("\n", std::max(left, std::chrono::milliseconds(0)));
    if (!line) return std::nullopt;
    if (line->rfind(prefix, 0) == 0) return line->substr(0, line->size() - 1);
  }
}

void ChildProgram::Stop() {
  // The program is reaped before the pipe closes, so what it writes while shutting down does not
  // meet a pipe without a reader.
  if (pid_ > 0) StopAndReap(pid_, stopSignal_);
  if (pipe_ >= 0) close(pipe_);
  pid_ = -1;
  pipe_ = -1;
  unread_.clear();
}
