#include "tests/testbed/support/World.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <vector>

#include "tests/support/Command.h"
#include "tests/testbed/support/Paths.h"

namespace {

constexpr std::chrono::seconds kWorldTimeout{120};
constexpr std::chrono::seconds kInPcTimeout{60};

// A minimal root lacks some of the files the PC's go over (no /etc/hosts):
// in this process's mount namespace /etc becomes an overlay holding an empty
// stand-in for each, as the world script does for its commands.
bool GiveTargets(const std::filesystem::path& pcFiles, std::string* why) {
  std::vector<std::filesystem::path> missing;
  std::error_code error;
  for (const auto& file : std::filesystem::directory_iterator(pcFiles, error)) {
    if (!std::filesystem::exists("/etc" / file.path().filename(), error)) missing.push_back(file.path());
  }
  if (missing.empty()) return true;
  const auto fail = [why](const std::string& what) {
    if (why) *why = what + ": " + std::strerror(errno);
    return false;
  };
  char scratch[] = "/tmp/orv-etc-XXXXXX";
  if (!mkdtemp(scratch)) return fail("mkdtemp");
  const std::string layers = std::string("lowerdir=/etc,upperdir=") + scratch + "/upper,workdir=" + scratch + "/work";
  const bool laid = mount("tmpfs", scratch, "tmpfs", 0, "mode=0755") == 0 &&
                    mkdir((std::string(scratch) + "/upper").c_str(), 0755) == 0 &&
                    mkdir((std::string(scratch) + "/work").c_str(), 0755) == 0 &&
                    mount("overlay", "/etc", "overlay", 0, layers.c_str()) == 0;
  const int laidError = errno;
  umount2(scratch, MNT_DETACH);  // the overlay keeps its layers
  rmdir(scratch);
  errno = laidError;
  if (!laid) return fail("overlay on /etc");
  for (const auto& file : missing) {
    const auto target = "/etc" / file.filename();
    std::filesystem::remove(target, error);  // a link to nowhere
    const bool made = std::filesystem::is_directory(file, error)
                          ? mkdir(target.c_str(), 0755) == 0
                          : close(open(target.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644)) == 0;
    if (!made) return fail("stand-in " + target.string());
  }
  return true;
}

}  // namespace

World::World() {
  script_ = TestbedSourceDir() + "/testbed/world/world";
  const std::string prefix = "orvx" + std::to_string(getpid());
  setenv("ORV_WORLD", prefix.c_str(), 1);
  setenv("ORV_WORLD_DIR", ("/tmp/orv-world-" + prefix).c_str(), 1);
  setenv("PYTHONDONTWRITEBYTECODE", "1", 1);
}

World::~World() {
  Down();
  // The state folder (logs, pids) is this process's own.
  std::error_code ignored;
  std::filesystem::remove_all(std::getenv("ORV_WORLD_DIR"), ignored);
}

bool World::Up(std::string* why, const std::vector<std::string>& options) {
  std::vector<std::string> argv = {script_, "up"};
  argv.insert(argv.end(), options.begin(), options.end());
  const auto result = RunCommand(argv, {.timeout = kWorldTimeout});
  up_ = result.exitCode == 0;
  if (!up_ && why) *why = "world up failed (" + std::to_string(result.exitCode) + "): " + result.output;
  return up_;
}

void World::LeavePc() {
  // The world's files go with it: the next world's go over the machine's own.
  for (const std::string& file : pcFiles_) umount2(file.c_str(), MNT_DETACH);
  pcFiles_.clear();
  if (homeNetwork_ < 0) return;
  setns(homeNetwork_, CLONE_NEWNET);
  close(homeNetwork_);
  homeNetwork_ = -1;
}

void World::Down() {
  LeavePc();
  if (up_) RunCommand({script_, "down"}, {.timeout = kWorldTimeout});
  up_ = false;
}

bool World::EnterPc(std::string* why) {
  const auto fail = [why](const std::string& what) {
    if (why) *why = what + ": " + std::strerror(errno);
    return false;
  };
  const std::string pc = std::string(std::getenv("ORV_WORLD")) + "-pc";
  const int fd = open(("/run/netns/" + pc).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail("no namespace " + pc);
  if (homeNetwork_ < 0) homeNetwork_ = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
  const bool entered = setns(fd, CLONE_NEWNET) == 0;
  close(fd);
  if (!entered) return fail("setns " + pc);
  // One mount namespace for the process, made on the first entry.
  static bool privateMounts = false;
  if (!privateMounts) {
    if (unshare(CLONE_NEWNS) != 0) return fail("unshare(CLONE_NEWNS)");
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return fail("private mounts");
    privateMounts = true;
  }
  if (!GiveTargets("/etc/netns/" + pc, why)) return false;
  // The names come from the hosts file; the other files only keep the
  // resolver from looking further.
  std::error_code error;
  for (const auto& file : std::filesystem::directory_iterator("/etc/netns/" + pc, error)) {
    const std::string name = file.path().filename().string();
    const std::string target = "/etc/" + name;
    if (mount(file.path().c_str(), target.c_str(), nullptr, MS_BIND, nullptr) == 0) {
      pcFiles_.push_back(target);
    } else if (name == "hosts") {
      return fail("bind " + target);
    }
  }
  if (error && why) *why = "/etc/netns/" + pc + ": " + error.message();
  return !error;
}

std::vector<std::string> World::InPc(const std::vector<std::string>& argv) const {
  std::vector<std::string> full = {script_, "exec", "--"};
  full.insert(full.end(), argv.begin(), argv.end());
  return full;
}

std::string World::RunInPc(const std::vector<std::string>& argv, int* exitCode) const {
  const auto result = RunCommand(InPc(argv), {.timeout = kInPcTimeout});
  if (exitCode) *exitCode = result.exitCode;
  return result.output;
}

std::string World::InterfaceWithAlias(const std::string& alias) const {
  std::istringstream lines(RunInPc({"ip", "-o", "link", "show"}));
  std::string line;
  while (std::getline(lines, line)) {
    if (line.find("alias " + alias) == std::string::npos) continue;
    // "3: aol0: <...> ..."
    const auto first = line.find(": ");
    const auto second = line.find(':', first + 2);
    if (first != std::string::npos && second != std::string::npos) {
      return line.substr(first + 2, second - first - 2);
    }
  }
  return {};
}

std::string World::AddressOf(const std::string& interfaceName) const {
  std::istringstream words(RunInPc({"ip", "-o", "-4", "addr", "show", "dev", interfaceName}));
  std::string word;
  while (words >> word) {
    if (word == "inet" && words >> word) return word.substr(0, word.find('/'));
  }
  return {};
}

long long World::TrafficOf(const std::string& interfaceName) const {
  // ip netns exec mounts the PC's own /sys.
  long long total = 0;
  for (const char* counter : {"rx_bytes", "tx_bytes"}) {
    total += std::atoll(
        RunInPc({"cat", "/sys/class/net/" + interfaceName + "/statistics/" + counter}).c_str());
  }
  return total;
}

std::string World::GetFromPc(const std::string& host, const std::string& path) const {
  return RunInPc({"python3", TestbedSourceDir() + "/tests/support/testsupport.py", "get", host, path});
}
