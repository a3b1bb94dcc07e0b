// One supervisor tick's walk of AOL's windows (FindAolWindows: every
// descendant's class and caption, a field's parent) through the Wine
// bridge, against aolsim-win32 under Wine with 5 and with 60 windows inside
// its frame, shown and hidden; the bridge exchanges of one walk are counted
// too, and one exchange alone is timed as the floor. The run's
// Wine prefix is the build's (made on the first run, as the tests make it).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/windows/wine/WineWindowSystem.h"
#include "session/AolAutomation.h"
#include "session/testing/FakeProcesses.h"
#include "tests/support/Command.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/WaitFor.h"

namespace {

using namespace std::chrono_literals;

// The descendants of a sign-on window with nothing added: the MDI client,
// the document window and its field.
constexpr int kPlainWindows = 3;

class QuietSurface final : public MainWindowSurface {
 public:
  void SetShowAolButtonText(const std::string&) override {}
  void SetShowAolMenuText(const std::string&) override {}
  ScreenRect BannerScreenRect() override { return {}; }
  ScreenPoint PointerPosition() override { return {}; }
  void SetPointer(PointerShape) override {}
  void Iconify() override {}
};

void BM_WalkThroughTheBridge(benchmark::State& state) {
  const int windowCount = static_cast<int>(state.range(0));
  const bool hidden = state.range(1) != 0;
  XServerOptions options;
  options.screen = "1024x768x24";
  options.ownServer = true;
  PrivateXServer desktop(options);
  std::string why;
  if (!desktop.Ensure(&why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  if (!RunProgram({ORV_WINE_PREFIX_TOOL, "setup", ORV_WINE_PREFIX})) {
    state.SkipWithError("no Wine prefix (is wine installed?)");
    return;
  }
  setenv("WINEPREFIX", ORV_WINE_PREFIX, 1);
  setenv("WINEDEBUG", "-all", 1);
  ChildProgram aolsim;
  ChildOptions quiet;
  quiet.quiet = true;
  const int shown = windowCount == 0 ? kPlainWindows : windowCount;
  if (!aolsim.Start({"wine", ORV_BIN_DIR "/aolsim-win32.exe", "--extra-windows", std::to_string(shown - kPlainWindows)},
                    quiet, &why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  WineWindowSystem windows(WinePlace{"wine", ORV_WINE_PREFIX, ORV_BIN_DIR "/orvandile-winbridge.exe"});
  Settings settings;
  AolWindows found;
  FakeProcesses processes;
  QuietSurface surface;
  AolAutomation automation(SessionContext{windows, processes, surface, settings, found});
  WindowHandle frame = kNoWindow;
  const bool ready = windows.Bridge().AwaitReady(30s) && WaitFor(
                                                              [&] {
                                                                frame = automation.FindAolMainWindow();
                                                                return windows.Descendants(frame).size() ==
                                                                       static_cast<std::size_t>(shown);
                                                              },
                                                              30s, 100ms);
  if (!ready) {
    state.SkipWithError("aolsim-win32's windows did not show");
  } else {
    if (hidden) windows.Hide(frame);
    const int before = windows.Bridge().Exchanges();
    if (windowCount == 0) {
      // One exchange that asks the system one thing: the floor of any walk.
      for (auto _ : state) benchmark::DoNotOptimize(windows.Bridge().Exchange({"info", bridge::FormatHandle(frame)}));
    } else {
      for (auto _ : state) benchmark::DoNotOptimize(automation.FindAolWindows(frame));
    }
    state.counters["windows"] = windowCount;
    state.counters["aol_hidden"] = hidden ? 1 : 0;
    state.counters["exchanges_per_walk"] =
        static_cast<double>(windows.Bridge().Exchanges() - before) / static_cast<double>(state.iterations());
    if (windowCount > 0 && found.passwordEdit == kNoWindow) {
      state.SkipWithError("the walk did not find the password field");
    }
  }
  RunProgram({ORV_WINE_PREFIX_TOOL, "end", ORV_WINE_PREFIX});
}
// (windows, AOL hidden): 0 windows is one exchange alone, the round trip every
// walk pays; under a hidden frame (HideAol) no window's style is asked.
BENCHMARK(BM_WalkThroughTheBridge)
    ->Args({0, 0})
    ->Args({5, 0})
    ->Args({60, 0})
    ->Args({60, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
