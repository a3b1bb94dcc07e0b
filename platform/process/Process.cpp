#include "platform/process/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>

extern char** environ;

namespace {

// Children we started and that have not been reaped yet. Each has a waiter
// thread that reaps it the moment it ends, so no zombie lingers whether or
// not anyone asks about it again. Only that thread ever waits for the child,
// so nothing here takes a status that belongs to someone else.
struct Children {
  std::mutex mutex;
  std::condition_variable reaped;
  std::set<pid_t> running;
};

Children& OurChildren() {
  static Children* children = new Children;  // outlives detached waiters at exit
  return *children;
}

void WaitForChild(pid_t pid, const std::function<void(int)>& onExit) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  {
    Children& children = OurChildren();
    std::lock_guard lock(children.mutex);
    children.running.erase(pid);
    children.reaped.notify_all();
  }
  if (onExit) onExit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

bool IsRunningChild(pid_t pid) {
  Children& children = OurChildren();
  std::lock_guard lock(children.mutex);
  return children.running.count(pid) != 0;
}

// An ended child whose waiter has not reaped it yet is not running any more.
bool ChildHasEnded(pid_t pid) {
  siginfo_t info{};
  if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return true;
  return info.si_pid == pid;
}

// A zombie of another parent still answers kill(pid, 0).
bool IsZombie(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  std::size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

class SpawnAttributes {
 public:
  SpawnAttributes() {
    posix_spawnattr_init(&attr_);
    // The child starts with default signal handling and nothing blocked,
    // whatever this process's threads have changed.
    sigset_t all;
    sigfillset(&all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attr_, &all);
    posix_spawnattr_setsigmask(&attr_, &none);
    posix_spawnattr_setflags(&attr_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attr_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  const posix_spawnattr_t* get() const { return &attr_; }

 private:
  posix_spawnattr_t attr_{};
};

// Our environment with the given entries put in place of ours of their names.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& entries) {
  std::vector<std::string> merged;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('=') + 1);
    bool replaced = false;
    for (const std::string& mine : entries) replaced = replaced || mine.rfind(name, 0) == 0;
    if (!replaced) merged.push_back(text);
  }
  merged.insert(merged.end(), entries.begin(), entries.end());
  return merged;
}

std::vector<char*> Pointers(const std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (const auto& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

int Spawn(const std::vector<std::string>& argv, const std::vector<std::string>* environment,
          const posix_spawn_file_actions_t* actions, std::function<void(int)> onExit) {
  if (argv.empty() || argv[0].empty()) return -1;
  std::vector<char*> args = Pointers(argv);
  const std::vector<std::string> merged = environment ? MergedEnvironment(*environment) : std::vector<std::string>();
  std::vector<char*> env = Pointers(merged);

  SpawnAttributes attributes;
  pid_t pid = -1;
  Children& children = OurChildren();
  std::unique_lock lock(children.mutex);
  // glibc reports a failed exec as the result of posix_spawnp and reaps that child itself.
  if (posix_spawnp(&pid, args[0], actions, attributes.get(), args.data(), environment ? env.data() : environ) != 0) {
    return -1;
  }
  children.running.insert(pid);
  lock.unlock();
  std::thread(WaitForChild, pid, std::move(onExit)).detach();
  return static_cast<int>(pid);
}

}  // namespace

int SpawnProcess(const std::vector<std::string>& argv) { return Spawn(argv, nullptr, nullptr, nullptr); }

int SpawnProcess(const std::vector<std::string>& argv, std::function<void(int exitCode)> onExit) {
  return Spawn(argv, nullptr, nullptr, std::move(onExit));
}

int SpawnWithEnvironment(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
  return Spawn(argv, &environment, nullptr, nullptr);
}

ConnectedChild SpawnConnected(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
  int ends[2] = {-1, -1};
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return ConnectedChild{};
  ConnectedChild child;
  child.socket = UniqueFd(ends[0]);
  UniqueFd theirs(ends[1]);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, theirs.Get(), 0);
  posix_spawn_file_actions_adddup2(&actions, theirs.Get(), 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  child.pid = Spawn(argv, &environment, &actions, nullptr);
  posix_spawn_file_actions_destroy(&actions);
  if (child.pid < 0) return ConnectedChild{};
  return child;
}

bool ProcessExists(int pid) {
  if (pid <= 0) return false;
  if (IsRunningChild(pid)) return !ChildHasEnded(pid);
  if (kill(pid, 0) != 0 && errno != EPERM) return false;
  return !IsZombie(pid);
}

bool KillProcess(int pid) {
  if (!ProcessExists(pid)) return false;
  if (kill(pid, SIGKILL) != 0) return false;
  // Our own child is gone once its waiter has reaped it; SIGKILL makes that quick.
  Children& children = OurChildren();
  std::unique_lock lock(children.mutex);
  children.reaped.wait_for(lock, std::chrono::seconds(2),
                           [&] { return children.running.count(pid) == 0; });
  return true;
}
