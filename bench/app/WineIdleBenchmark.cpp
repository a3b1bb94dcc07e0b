// The running program idle with its AOL client a Windows program under
// Wine, signed on: aolsim-win32 in the build's Wine prefix, started by the
// program through wine, its password typed through the bridge, the session
// followed over the card (no tunnel here). Over 60 seconds: the CPU the
// program takes, and its bridge's, each in per cent of one core; the
// wineserver's, which serves the client as well, beside them.

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "platform/windows/X11WindowSystem.h"
#include "settings/SettingsStore.h"
#include "tests/support/Command.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/WaitFor.h"

namespace {

using namespace std::chrono_literals;
constexpr auto kIdle = 60s;

std::string Stat(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  return line;
}

// User and system time of every thread of the process, in seconds.
double CpuSeconds(int pid) {
  const std::string line = Stat(pid);
  if (line.empty()) return 0;
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::stod(field);
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The first process whose name begins as `name` does (and, when given,
// whose parent is `parent`).
int ProcessNamed(const std::string& name, int parent = -1) {
  std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
  for (dirent* entry; proc && (entry = readdir(proc.get())) != nullptr;) {
    const int pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    const std::string line = Stat(pid);
    const auto open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    const std::string comm = line.substr(open + 1, close - open - 1);
    int ppid = 0;
    std::istringstream(line.substr(close + 4)) >> ppid;
    // The kernel keeps 15 characters of a name.
    if (comm.rfind(name.substr(0, 15), 0) == 0 && (parent < 0 || ppid == parent)) return pid;
  }
  return -1;
}

void BM_ProgramIdleWithTheWineClient(benchmark::State& state) {
  XServerOptions options;
  options.screen = "1024x768x24";
  options.windowManager = "openbox";
  options.trayHost = true;
  options.ownServer = true;
  PrivateXServer desktop(options);
  std::string why;
  std::unique_ptr<WindowSystem> windows;
  std::string store = (std::filesystem::temp_directory_path() / "orv-wine-idle-XXXXXX").string();
  if (!desktop.Ensure(&why) || !(windows = OpenX11WindowSystem("", &why)) || !mkdtemp(store.data())) {
    state.SkipWithError(("no desktop: " + why).c_str());
    return;
  }
  if (!RunProgram({ORV_WINE_PREFIX_TOOL, "setup", ORV_WINE_PREFIX})) {
    state.SkipWithError("no Wine prefix (is wine installed?)");
    return;
  }
  const std::string log = store + "/aolsim.log";
  for (const auto& [name, value] : {std::pair<const char*, std::string>{"ORVANDILE_REGISTRY", store + "/registry.sqlite3"},
                                    {"ORVANDILE_CLOCK_RECORD", store + "/clock-sets"},
                                    {"QT_QPA_PLATFORM", "xcb"},
                                    {"WINEDEBUG", "-all"},
                                    {"LC_ALL", "C.UTF-8"},
                                    {"AOLSIM_LOG", log}}) {
    setenv(name, value.c_str(), 1);
  }
  Settings settings;
  settings.autoStart = 1;
  std::string folder = ORV_BIN_DIR;
  std::replace(folder.begin(), folder.end(), '/', '\\');
  settings.aolPath = "Z:" + folder;
  settings.aolStrings[kAolExeName] = "aolsim-win32.exe";
  settings.winePrefix = ORV_WINE_PREFIX;
  settings.login = "jean";
  settings.savePassword = 1;
  settings.password = "sésame";
  SaveSettings(settings, nullptr);

  for (auto _ : state) {
    ChildProgram program;
    ChildOptions quiet;
    quiet.quiet = true;
    if (!program.Start({ORV_BIN_DIR "/orvandile"}, quiet, &why)) {
      state.SkipWithError(why.c_str());
      break;
    }
    // Signed on and the session recognised: its notice is up.
    const bool signedOn = WaitFor(
        [&] {
          std::ifstream in(log);
          return std::string(std::istreambuf_iterator<char>(in), {}).find("welcome ") != std::string::npos &&
                 windows->FindWindow(std::nullopt, std::string("Orvandile")) != kNoWindow;
        },
        90s, 200ms);
    const int bridge = ProcessNamed("orvandile-winbridge.exe", program.pid());
    const int wineserver = ProcessNamed("wineserver");
    if (!signedOn || bridge < 0) {
      state.SkipWithError("the Wine client did not sign on");
      break;
    }
    const double programBefore = CpuSeconds(program.pid());
    const double bridgeBefore = CpuSeconds(bridge);
    const double serverBefore = CpuSeconds(wineserver);
    std::this_thread::sleep_for(kIdle);
    const double seconds = std::chrono::duration<double>(kIdle).count();
    state.SetIterationTime(seconds);
    state.counters["program_cpu_percent_of_a_core"] = 100.0 * (CpuSeconds(program.pid()) - programBefore) / seconds;
    state.counters["bridge_cpu_percent_of_a_core"] = 100.0 * (CpuSeconds(bridge) - bridgeBefore) / seconds;
    state.counters["wineserver_cpu_percent_of_a_core"] = 100.0 * (CpuSeconds(wineserver) - serverBefore) / seconds;
    program.Stop();
  }
  RunProgram({ORV_WINE_PREFIX_TOOL, "end", ORV_WINE_PREFIX});
  std::filesystem::remove_all(store);
}
BENCHMARK(BM_ProgramIdleWithTheWineClient)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
