// One readout step of timer 4 (the interface table read through the agent,
// then the ring, the texts and the daily counters) at 4 and 64 interfaces,
// in a private network namespace.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bench/support/InterfaceWorld.h"
#include "quota/DailyCounters.h"
#include "session/InterfaceArray.h"
#include "session/StatusReadouts.h"

namespace {

// The displays of the main window, reduced to taking the texts.
class DiscardingDisplays final : public ReadoutDisplays {
 public:
  void SetText(ReadoutDisplay, const std::string& text) override { benchmark::DoNotOptimize(text.data()); }
  void AddSample(ReadoutGraph, uint32_t value, uint32_t) override { benchmark::DoNotOptimize(value); }
};

// The daily counters write into a store of the benchmark's own, gone with the process.
class OwnStore {
 public:
  OwnStore() : folder_((std::filesystem::temp_directory_path() / "orv-bench-XXXXXX").string()) {
    if (!mkdtemp(folder_.data())) {
      folder_.clear();
      return;
    }
    setenv("ORVANDILE_REGISTRY", (folder_ + "/registry.sqlite3").c_str(), 1);
  }
  ~OwnStore() {
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  OwnStore(const OwnStore&) = delete;
  OwnStore& operator=(const OwnStore&) = delete;

 private:
  std::string folder_;
};

void UseOwnStore() { static OwnStore store; }

void BM_ReadoutStep(benchmark::State& state) {
  const int interfaces = static_cast<int>(state.range(0));
  if (!EnterWorldOf(interfaces)) {
    state.SkipWithError("needs root for a private network namespace with its interfaces");
    return;
  }
  MibAgent* agent = OpenAgent();
  if (!agent) {
    state.SkipWithError("the agent module did not open");
    return;
  }
  UseOwnStore();
  SystemLocalCalendar calendar;
  DailyCounters counters(calendar, [] { return false; });
  DiscardingDisplays displays;
  SessionState session;
  session.sessionActive = 1;
  DiscoveryResults discovery;
  RefreshInterfaceArray(*agent, discovery.interfaces);
  if (discovery.interfaces.size() != static_cast<std::size_t>(interfaces)) {
    state.SkipWithError("the namespace does not hold the interfaces asked for");
    return;
  }
  // The last interface stands for the AOL adapter, the second for the card.
  discovery.adapters.aolAdapterIndex = interfaces - 1;
  Settings settings;
  settings.cardSelected = 1;
  StatusReadouts readouts(*agent, displays, counters, session, discovery, settings);
  readouts.OnTimer();  // the first update writes the day's values once
  for (auto _ : state) readouts.OnTimer();
  state.SetComplexityN(interfaces);
}

}  // namespace

BENCHMARK(BM_ReadoutStep)->Arg(4)->Arg(64)->Unit(benchmark::kMicrosecond)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
