#include "tests/testbed/support/World.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>

#include "tests/support/Command.h"
#include "tests/testbed/support/Paths.h"

namespace {

constexpr std::chrono::seconds kWorldTimeout{120};
constexpr std::chrono::seconds kInPcTimeout{60};

}  // namespace

World::World() {
  script_ = TestbedSourceDir() + "/testbed/world/world";
  const std::string prefix = "orvx" + std::to_string(getpid());
  setenv("ORV_WORLD", prefix.c_str(), 1);
  setenv("ORV_WORLD_DIR", ("/tmp/orv-world-" + prefix).c_str(), 1);
  setenv("PYTHONDONTWRITEBYTECODE", "1", 1);
}

World::~World() { Down(); }

bool World::Up(std::string* why) {
  const auto result = RunCommand({script_, "up"}, {.timeout = kWorldTimeout});
  up_ = result.exitCode == 0;
  if (!up_ && why) *why = "world up failed (" + std::to_string(result.exitCode) + "): " + result.output;
  return up_;
}

void World::Down() {
  if (up_) RunCommand({script_, "down"}, {.timeout = kWorldTimeout});
  up_ = false;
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
