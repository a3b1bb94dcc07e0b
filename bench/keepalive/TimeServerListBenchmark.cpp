// Reading NTPServeur.txt as the background tasks dialog does when it opens:
// the shipped list, and files of a few megabytes without a line break, whose
// time must grow with their size and no faster.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "keepalive/TimeServerList.h"

namespace {

void BM_ShippedList(benchmark::State& state) {
  // The build puts the shipped file beside the programs.
  std::ifstream file(std::filesystem::read_symlink("/proc/self/exe").parent_path() / "NTPServeur.txt",
                     std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (text.empty()) {
    state.SkipWithError("no NTPServeur.txt beside the program");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(ReadTimeServerList(text, ""));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ShippedList);

void BM_NoLineBreak(benchmark::State& state) {
  const std::string text = "1 a.example (192.0.2.1) " + std::string(static_cast<size_t>(state.range(0)) << 20, 'x');
  for (auto _ : state) benchmark::DoNotOptimize(ReadTimeServerList(text, ""));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_NoLineBreak)->RangeMultiplier(2)->Range(1, 8)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
