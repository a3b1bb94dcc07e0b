/*
 * Runs another program as a child process and gathers its standard output, through a pipe, into
 * whole lines. The pipe is read in one place, and the methods that wait or list lines call it, so
 * output moves on only while the test asks for something. Lines are kept and never consumed, so a
 * search starts again from the first. The starters at the end launch a probe, wait for its ready
 * line and then for its window to be viewable.
 */
#include "tests/platform/windows/ProbeProcess.h"

#include <fcntl.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

extern char** environ;

ProbeProcess::ProbeProcess(const std::vector<std::string>& argv,
                           const std::vector<std::string>& environment) {
  int fds[2];
  // Close-on-exec keeps both pipe ends out of the programs started; the copy made on standard
  // output below does not carry the flag. On failure both members stay -1, which the other methods
  // take as no program.
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  // The given entries replace the test's own of the same name.
  std::vector<std::string> env(environment);
  for (char** entry = environ; *entry; ++entry) {
    const std::string name = std::string(*entry).substr(0, std::string(*entry).find('='));
    const bool replaced = std::any_of(environment.begin(), environment.end(), [&](const std::string& e) {
      // The "=" is compared too, so only whole names match: a given "GDK_BACKEND=x11" drops an
      // inherited "GDK_BACKEND=wayland" but leaves "GDK=1".
      return e.compare(0, name.size() + 1, name + "=") == 0;
    });
    if (!replaced) env.emplace_back(*entry);
  }
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  // These pointers go into env's own strings, so they are taken only once it has stopped growing.
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) == 0) pid_ = pid;
  posix_spawn_file_actions_destroy(&actions);
  // While the test held this end open, the pipe would never report end of file.
  close(fds[1]);
  output_ = fds[0];
}

ProbeProcess::~ProbeProcess() {
  // Finished sets pid_ to -1 once it has reaped the child, so a number the system may have given
  // to another process is not signalled.
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (output_ >= 0) close(output_);
}

void ProbeProcess::Read(std::chrono::milliseconds wait) {
  pollfd ready{output_, POLLIN, 0};
  if (output_ < 0 || poll(&ready, 1, static_cast<int>(wait.count())) <= 0) return;
  char buffer[4096];
  const ssize_t n = read(output_, buffer, sizeof buffer);
  if (n <= 0) return;
  partial_.append(buffer, static_cast<std::size_t>(n));
  // A read may stop in the middle of a line: "ready 12" and then "3\ntext a\n" give "ready 123"
  // and "text a". An unfinished end waits in partial_ and is not listed.
  for (std::size_t end; (end = partial_.find('\n')) != std::string::npos;) {
    lines_.push_back(partial_.substr(0, end));
    partial_.erase(0, end + 1);
  }
}

bool ProbeProcess::Finished(std::chrono::milliseconds bound) {
  const auto end = std::chrono::steady_clock::now() + bound;
  while (pid_ > 0) {
    int status = 0;
    // Reaping clears pid_, so only the call that sees the end can give true; later calls give
    // false, as does a program that never started. After a timeout it still runs and may be waited
    // for again.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    if (std::chrono::steady_clock::now() > end) return false;
    // Keeps the pipe from filling up, which would block the program in its write so that it never
    // ended.
    Read(std::chrono::milliseconds(20));
  }
  return false;
}

const std::vector<std::string>& ProbeProcess::Lines() {
  // All that is waiting in the pipe, which may be more than one read takes.
  for (std::size_t before = partial_.size() + 1, count = lines_.size() + 1;
       before != partial_.size() || count != lines_.size();) {
    before = partial_.size();
    count = lines_.size();
    Read(std::chrono::milliseconds(0));
  }
  return lines_;
}

std::string ProbeProcess::WaitForLine(const std::string& prefix, std::chrono::milliseconds bound,
                                      int occurrence) {
  const auto end = std::chrono::steady_clock::now() + bound;
  int found = 0;
  // Kept across reads so that no line is counted twice. Lines that came before the call count too:
  // for "text " and occurrence 2, "text a", "enter a", "text b" gives "text b".
  for (std::size_t seen = 0;;) {
    for (; seen < lines_.size(); ++seen) {
      if (lines_[seen].rfind(prefix, 0) == 0 && ++found == occurrence) return lines_[seen];
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::string();
    Read(std::min(left, std::chrono::milliseconds(50)));
  }
}

namespace {

// Toolkits map their window from their event loop, after they said ready.
bool Shown(uint32_t window) {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  bool shown = false;
  // About five seconds at most. A window that does not exist gives no attributes and counts as not
  // shown.
  for (int i = 0; i < 500 && !shown; ++i) {
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr);
    shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  xcb_disconnect(connection);
  return shown;
}

Probe Started(std::unique_ptr<ProbeProcess> process) {
  Probe probe{std::move(process)};
  const std::string ready = probe.process->WaitForLine("ready ", std::chrono::seconds(20));
  // The probe is returned with window 0 but keeps its process, so the caller can still read its
  // lines.
  if (ready.empty()) return probe;
  // The number must be decimal: "ready 4194307" gives 4194307 once the six characters of "ready "
  // are skipped.
  const auto window = static_cast<uint32_t>(std::stoul(ready.substr(6)));
  if (Shown(window)) probe.window = window;
  return probe;
}

}  // namespace

Probe StartGtkEntry(const std::string& className, const std::string& caption) {
  return Started(std::make_unique<ProbeProcess>(
      std::vector<std::string>{ORV_PROBES_DIR "/gtk_entry_probe.py", className, caption},
      std::vector<std::string>{"GDK_BACKEND=x11", "NO_AT_BRIDGE=1"}));
}

Probe StartQtLineEdit(const std::string& caption) {
  return Started(std::make_unique<ProbeProcess>(
      std::vector<std::string>{ORV_PROBES_BINARY_DIR "/qt-line-edit-probe", caption},
      std::vector<std::string>{"QT_QPA_PLATFORM=xcb"}));
}
