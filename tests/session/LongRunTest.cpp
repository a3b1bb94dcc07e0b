// A whole day of readout steps on a simulated clock, from 31 December 06:00
// to 1 January 06:00: a month end and a year end, and both interfaces'
// 32-bit counters wrapping. The daily counters must hold the traffic made,
// the graphs must not lose a step to a wrap, and the heap must not grow.

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>

#include "netinfo/testing/ScriptedMib.h"
#include "quota/CounterKeys.h"
#include "quota/DailyCounters.h"
#include "quota/testing/FakeCalendar.h"
#include "session/InterfaceArray.h"
#include "session/StatusReadouts.h"
#include "tests/platform/registry/TempRegistry.h"
#include "tests/session/ScriptedMachine.h"

namespace {

constexpr uint32_t kCard = 2;
constexpr uint32_t kAol = 3;
constexpr int kStepSeconds = 2;
constexpr time_t kStart = 1009778400;  // 2001-12-31 06:00:00 UTC
constexpr int kSteps = 24 * 3600 / kStepSeconds;
// Busy from minute 15 to minute 45 of each hour, so that midnight is quiet.
constexpr uint32_t kCardInPerStep = 250000;
constexpr uint32_t kCardOutPerStep = 200000;

bool Busy(time_t t) {
  const int minute = static_cast<int>((t / 60) % 60);
  return minute >= 15 && minute < 45;
}

LocalDate DateOf(time_t t) {
  tm parts{};
  gmtime_r(&t, &parts);
  return LocalDate{parts.tm_mday, parts.tm_mon + 1, parts.tm_year + 1900};
}

// Only what was shown last and how often: a recording of every sample would
// grow with the run itself.
class TallyDisplays : public ReadoutDisplays {
 public:
  void SetText(ReadoutDisplay display, const std::string& text) override { last[display] = text; }
  void AddSample(ReadoutGraph graph, uint32_t value, uint32_t secondValue) override {
    ++samples[graph];
    highest[graph] = std::max({highest[graph], value, secondValue});
  }
  std::map<ReadoutDisplay, std::string> last;
  std::map<ReadoutGraph, int> samples;
  std::map<ReadoutGraph, uint32_t> highest;
};

size_t HeapInUse() { return mallinfo2().uordblks; }

long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The store on a memory file system when there is one: a day of writes
// with a sync each would take minutes on a disk.
std::string FastTempFolder() {
  std::error_code error;
  return std::filesystem::is_directory("/dev/shm", error) && access("/dev/shm", W_OK) == 0
             ? "/dev/shm"
             : std::filesystem::temp_directory_path().string();
}

TEST(LongRunTest, ADayAcrossTheYearEndCountsEveryByteAndHoldsItsMemory) {
  setenv("TMPDIR", FastTempFolder().c_str(), 1);
  TempRegistry registry;
  FakeCalendar calendar{DateOf(kStart)};
  DailyCounters counters{calendar, [] { return false; }};
  ScriptedMachine machine;
  machine.interfaces = {{1, "lo", "", Octets{127, 0, 0, 1}},
                        {kCard, "eth0", std::string("\x00\x50\xBA\x12\x34\x56", 6), Octets{10, 12, 0, 2}},
                        {kAol, "AOL Adapter", "", Octets{10, 200, 0, 5}}};
  // The card's counters start with the machine; the tunnel's have run a while.
  machine.Interface(kAol).octetsIn = 0xC0000000u;
  machine.Interface(kAol).octetsOut = 0xF0000000u;
  ScriptedMib mib;
  mib.state.objects = machine.Cells();
  TallyDisplays shown;
  SessionState state;
  state.sessionActive = 1;
  DiscoveryResults discovery;
  RefreshInterfaceArray(mib, discovery.interfaces);
  discovery.adapters.aolAdapterIndex = 2;
  Settings settings;
  settings.cardSelected = 1;
  StatusReadouts readouts{mib, shown, counters, state, discovery, settings};

  std::map<int, uint64_t> madeIn;  // by day of the month
  std::map<int, uint64_t> madeOut;
  uint64_t cardInTotal = 0;
  uint64_t aolInTotal = 0xC0000000u;
  uint64_t aolOutTotal = 0xF0000000u;
  size_t heapAfterWarmUp = 0;
  long residentAfterWarmUp = 0;
  for (int step = 1; step <= kSteps; ++step) {
    const time_t now = kStart + static_cast<time_t>(step) * kStepSeconds;
    const LocalDate today = DateOf(now);
    calendar.Set(today);
    if (Busy(now)) {
      MachineInterface& card = machine.Interface(kCard);
      MachineInterface& aol = machine.Interface(kAol);
      card.octetsIn += kCardInPerStep;
      card.octetsOut += kCardOutPerStep;
      aol.octetsIn += kCardInPerStep / 100 * 98;
      aol.octetsOut += kCardOutPerStep / 100 * 98;
      madeIn[today.day] += kCardInPerStep;
      madeOut[today.day] += kCardOutPerStep;
      cardInTotal += kCardInPerStep;
      aolInTotal += kCardInPerStep / 100 * 98;
      aolOutTotal += kCardOutPerStep / 100 * 98;
      mib.state.objects = machine.Cells();
    }
    readouts.OnTimer();
    mib.state.requests.clear();  // the double's own log, not the program's
    if (step == 3600 / kStepSeconds) {
      malloc_trim(0);
      heapAfterWarmUp = HeapInUse();
      residentAfterWarmUp = ResidentKiB();
    }
  }
  malloc_trim(0);
  const size_t heapAtEnd = HeapInUse();
  const long residentAtEnd = ResidentKiB();
  std::printf("heap in use after the first hour %zu bytes, at the end %zu; resident %ld KiB, then %ld KiB\n",
              heapAfterWarmUp, heapAtEnd, residentAfterWarmUp, residentAtEnd);

  ASSERT_GT(cardInTotal, uint64_t{1} << 32) << "the card's received counter wrapped";
  ASSERT_GT(aolInTotal, uint64_t{1} << 32);
  ASSERT_GT(aolOutTotal, uint64_t{1} << 32);
  const struct {
    int day, month, year;
  } days[] = {{31, 12, 2001}, {1, 1, 2002}};
  for (const auto& d : days) {
    SCOPED_TRACE(MonthKeyPath(d.month, d.year) + " day " + std::to_string(d.day));
    const RegKey key = RegKey::Open(MonthKeyPath(d.month, d.year));
    EXPECT_EQ(ReadCounterValue(key, ReceivedValueName(d.day)), madeIn.at(d.day));
    EXPECT_EQ(ReadCounterValue(key, SentValueName(d.day)), madeOut.at(d.day));
  }
  EXPECT_FALSE(ReadCounterValue(RegKey::Open(MonthKeyPath(12, 2001)), ReceivedValueName(1)));
  // Every step after the first five (the ring's start on a fresh array)
  // reaches the graphs: a wrap taken for a jump would keep five off.
  for (const ReadoutGraph graph : {ReadoutGraph::kReception, ReadoutGraph::kEmission}) {
    EXPECT_EQ(shown.samples[graph], kSteps - 5);
    EXPECT_LE(shown.highest[graph], kCardInPerStep * 5 / 10240);
  }
  // glibc's per-thread cache keeps some freed blocks counted as in use and
  // fills for hours (some 20 KiB here); a block lost per busy step would be
  // hundreds of KiB.
  EXPECT_LT(heapAtEnd, heapAfterWarmUp + 64 * 1024) << "the heap grew over 23 hours";
}

}  // namespace
