// The running program, idle on a desktop of its own under Xvfb (Openbox and
// a notification area), its main window shown and its banner scrolling: the
// time from its start to the window on the screen, then the CPU it takes and
// its resident memory over 60 seconds.

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "platform/windows/X11WindowSystem.h"
#include "tests/support/Command.h"
#include "tests/support/PrivateXServer.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kIdle = std::chrono::seconds(60);
constexpr const char* kMainCaption = "Orvandile 1.8.4 win9x/win2k/winxp AOL 5.0/6.0 /7.0";

std::string ProgramPath() {
  char self[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  const std::string path(self, n > 0 ? static_cast<std::size_t>(n) : 0);
  return path.substr(0, path.rfind('/')) + "/orvandile";
}

// User and system time of every thread of the process, in seconds.
double CpuSeconds(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::stod(field);  // utime, stime
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// A line of /proc/PID/status in MiB ("VmRSS", "VmHWM").
double StatusMiB(int pid, const std::string& name) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(name + ":", 0) == 0) return std::stod(line.substr(name.size() + 1)) / 1024.0;
  }
  return 0;
}

void BM_ProgramIdle(benchmark::State& state) {
  XServerOptions options;
  options.screen = "1024x768x24";
  options.windowManager = "openbox";
  options.trayHost = true;
  options.ownServer = true;
  PrivateXServer desktop(options);
  std::string why;
  if (!desktop.Ensure(&why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  std::unique_ptr<WindowSystem> windows = OpenX11WindowSystem("", &why);
  std::string store = (std::filesystem::temp_directory_path() / "orv-idle-XXXXXX").string();
  if (!windows || !mkdtemp(store.data())) {
    state.SkipWithError("no display or no temporary folder");
    return;
  }
  setenv("ORVANDILE_REGISTRY", (store + "/registry.sqlite3").c_str(), 1);
  setenv("ORVANDILE_CLOCK_RECORD", (store + "/clock-sets").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);

  for (auto _ : state) {
    ChildProgram program;
    ChildOptions quiet;
    quiet.quiet = true;
    const auto start = Clock::now();
    if (!program.Start({ProgramPath()}, quiet, &why)) {
      state.SkipWithError(why.c_str());
      break;
    }
    while (!windows->IsVisible(windows->FindWindow(std::nullopt, std::string(kMainCaption)))) {
      if (Clock::now() - start > std::chrono::seconds(30)) {
        state.SkipWithError("the main window did not show");
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const double shownMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    // What the start itself cost is left out: the idle time begins now.
    const double cpuBefore = CpuSeconds(program.pid());
    std::this_thread::sleep_for(kIdle);
    const double cpu = CpuSeconds(program.pid()) - cpuBefore;
    state.SetIterationTime(std::chrono::duration<double>(kIdle).count());
    state.counters["start_to_window_ms"] = shownMs;
    state.counters["cpu_percent_of_a_core"] = 100.0 * cpu / std::chrono::duration<double>(kIdle).count();
    state.counters["resident_MiB"] = StatusMiB(program.pid(), "VmRSS");
    state.counters["peak_resident_MiB"] = StatusMiB(program.pid(), "VmHWM");
  }
  std::filesystem::remove_all(store);
}
BENCHMARK(BM_ProgramIdle)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
