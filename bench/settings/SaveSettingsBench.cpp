// One SaveSettings of every value (card selected, password kept), and one
// LoadSettings, against a store in a temporary folder.
#include "settings/SettingsStore.h"

#include <benchmark/benchmark.h>

#include "tests/platform/registry/TempRegistry.h"

namespace {

Settings EveryValue() {
  Settings s;
  s.cardSelected = 1;
  s.savePassword = 1;
  s.password = "motdepasse";
  s.chatPass = "secret";
  s.login = "utilisateur";
  s.email = "utilisateur@example.org";
  return s;
}

const std::array<uint8_t, 6> kMac = {0x02, 0x00, 0x00, 0x12, 0x34, 0x56};

void BM_SaveSettings(benchmark::State& state) {
  TempRegistry store;
  const Settings settings = EveryValue();
  SaveSettings(settings, &kMac);
  for (auto _ : state) SaveSettings(settings, &kMac);
}
BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMillisecond);

void BM_LoadSettings(benchmark::State& state) {
  TempRegistry store;
  SaveSettings(EveryValue(), &kMac);
  for (auto _ : state) {
    Settings loaded;
    LoadSettings(loaded);
    benchmark::DoNotOptimize(loaded);
  }
}
BENCHMARK(BM_LoadSettings)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
