#include "platform/process/Process.h"

#include <signal.h>
#include <spawn.h>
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

}  // namespace

int SpawnProcess(const std::vector<std::string>& argv) { return SpawnProcess(argv, nullptr); }

int SpawnProcess(const std::vector<std::string>& argv, std::function<void(int exitCode)> onExit) {
  if (argv.empty() || argv[0].empty()) return -1;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  SpawnAttributes attributes;
  pid_t pid = -1;
  Children& children = OurChildren();
  std::unique_lock lock(children.mutex);
  // glibc reports a failed exec as the result of posix_spawnp and reaps that child itself.
  if (posix_spawnp(&pid, args[0], nullptr, attributes.get(), args.data(), environ) != 0) return -1;
  children.running.insert(pid);
  lock.unlock();
  std::thread(WaitForChild, pid, std::move(onExit)).detach();
  return static_cast<int>(pid);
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
