// The running program idle on a desktop of its own under Xvfb (Openbox and
// a notification area), its main window shown and its banner scrolling,
// beside GKrellM on the same desktop made anew: with 0, 50 and 200 other
// programs' windows on it (each framed by the window manager, each with the
// child windows a toolkit gives it). For each: the time from the start to
// the window, then over the idle time the CPU it takes, its wake-ups (every
// thread's voluntary context switches), the X requests it sends (counted by
// a display of the benchmark's own that forwards to the server) and, for the
// program, the longest stall of its UI thread (its stall probe, in a second
// run, so that the probe's own timer is not counted in the first).

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/app/XRequestCounter.h"
#include "platform/windows/X11WindowSystem.h"
#include "tests/support/Command.h"
#include "tests/support/PrivateXServer.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kIdle = std::chrono::seconds(30);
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

// Voluntary context switches of every thread of the process: its wake-ups.
double WakeUps(int pid) {
  double total = 0;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total += std::stod(line.substr(24));
    }
  }
  return total;
}

std::string SiblingPath(const std::string& name) {
  const std::string self = ProgramPath();
  return self.substr(0, self.rfind('/')) + "/" + name;
}

enum Peer { kOrvandile = 0, kGkrellm = 1 };

struct IdleFigures {
  double shownMs = 0;
  double cpuPercent = 0;
  double wakeUpsPerSecond = 0;
  double requestsPerSecond = 0;
  double residentMiB = 0;
  std::optional<double> longestStallMs;  // with the probe only
};

// The peer started on the desktop, its window awaited, then idle for kIdle.
std::optional<IdleFigures> IdleRun(Peer peer, const std::string& store, WindowSystem& windows, bool probe,
                                   std::string* why) {
  XRequestCounter counter(std::getenv("DISPLAY"));
  if (counter.Display().empty()) {
    *why = "no display of the benchmark's own for the counting";
    return std::nullopt;
  }
  ChildProgram program;
  ChildOptions run;
  run.environment = {"DISPLAY=" + counter.Display(), "HOME=" + store, "QT_QPA_PLATFORM=xcb",
                     "ORVANDILE_REGISTRY=" + store + "/registry.sqlite3",
                     "ORVANDILE_CLOCK_RECORD=" + store + "/clock-sets"};
  if (probe) run.environment.push_back("ORVANDILE_STALL_PROBE=1");
  run.quiet = true;
  std::vector<std::string> argv = {ProgramPath()};
  std::optional<std::string> className;
  std::optional<std::string> caption;
  if (peer == kOrvandile) {
    run.pipeDescriptor = 2;  // the stall probe says its figure there
    caption = kMainCaption;
  } else {
    argv = {"gkrellm"};
    className = "Gkrellm";
  }
  const auto start = Clock::now();
  if (!program.Start(argv, run, why)) return std::nullopt;
  while (!windows.IsVisible(windows.FindWindow(className, caption))) {
    if (Clock::now() - start > std::chrono::seconds(30)) {
      *why = "the window did not show";
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  IdleFigures figures;
  figures.shownMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  // What the start itself cost is left out: the idle time begins now.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const double cpuBefore = CpuSeconds(program.pid());
  const double wakeUpsBefore = WakeUps(program.pid());
  const uint64_t requestsBefore = counter.Requests();
  std::this_thread::sleep_for(kIdle);
  const double seconds = std::chrono::duration<double>(kIdle).count();
  figures.cpuPercent = 100.0 * (CpuSeconds(program.pid()) - cpuBefore) / seconds;
  figures.wakeUpsPerSecond = (WakeUps(program.pid()) - wakeUpsBefore) / seconds;
  figures.requestsPerSecond = static_cast<double>(counter.Requests() - requestsBefore) / seconds;
  figures.residentMiB = StatusMiB(program.pid(), "VmRSS");
  if (probe) {
    kill(program.pid(), SIGTERM);
    const std::optional<std::string> said = program.ReadUntil("longest UI stall", std::chrono::seconds(20));
    const std::optional<std::string> figure = said ? program.ReadUntil(" ms", std::chrono::seconds(5)) : std::nullopt;
    if (figure) figures.longestStallMs = std::atof(figure->c_str());
  }
  return figures;
}

void BM_Idle(benchmark::State& state) {
  const int fillers = static_cast<int>(state.range(0));
  const Peer peer = static_cast<Peer>(state.range(1));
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
  // Whatever way the run ends, the folder goes.
  const std::shared_ptr<void> removeStore(nullptr, [&](void*) { std::filesystem::remove_all(store); });

  ChildProgram others;
  if (fillers > 0) {
    ChildOptions piped;
    piped.pipeDescriptor = 1;
    if (!others.Start({SiblingPath("orvandile-fillers"), std::to_string(fillers)}, piped, &why) ||
        !others.ReadUntil("ready\n", std::chrono::seconds(60))) {
      state.SkipWithError("the filler windows did not come up");
      return;
    }
    // Framed by the window manager, every one.
    const std::string last = "Filler " + std::to_string(fillers - 1);
    const auto start = Clock::now();
    while (!windows->IsVisible(windows->FindWindow(std::string("Filler"), last))) {
      if (Clock::now() - start > std::chrono::seconds(60)) {
        state.SkipWithError("the window manager did not frame the fillers");
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  for (auto _ : state) {
    // The figures from a run without the stall probe: its 10-ms timer would
    // be most of the wake-ups and part of the CPU it measures.
    const std::optional<IdleFigures> figures = IdleRun(peer, store, *windows, false, &why);
    if (!figures) {
      state.SkipWithError(why.c_str());
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(kIdle).count());
    state.counters["start_to_window_ms"] = figures->shownMs;
    state.counters["cpu_percent_of_a_core"] = figures->cpuPercent;
    state.counters["wakeups_per_s"] = figures->wakeUpsPerSecond;
    state.counters["x_requests_per_s"] = figures->requestsPerSecond;
    state.counters["resident_MiB"] = figures->residentMiB;
    if (peer == kOrvandile) {
      // The longest stall from a second run, with the probe.
      const std::optional<IdleFigures> probed = IdleRun(peer, store, *windows, true, &why);
      if (!probed) {
        state.SkipWithError(why.c_str());
        break;
      }
      if (probed->longestStallMs) state.counters["longest_stall_ms"] = *probed->longestStallMs;
    }
  }
  state.SetLabel(std::string(peer == kOrvandile ? "orvandile" : "gkrellm") + ", " + std::to_string(fillers) +
                 " other windows");
}
BENCHMARK(BM_Idle)
    ->ArgsProduct({{0, 50, 200}, {kOrvandile, kGkrellm}})
    ->ArgNames({"fillers", "peer"})
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
