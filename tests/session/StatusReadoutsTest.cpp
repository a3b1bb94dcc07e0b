// The readout step of timer 4 against a scripted agent, the texts it makes,
// and the daily counters it feeds, in the real store of a temporary file.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "netinfo/testing/ScriptedMib.h"
#include "quota/CounterKeys.h"
#include "quota/DailyCounters.h"
#include "quota/testing/FakeCalendar.h"
#include "session/InterfaceArray.h"
#include "session/ReadoutTexts.h"
#include "session/StatusReadouts.h"
#include "session/testing/RecordingDisplays.h"
#include "tests/platform/registry/TempRegistry.h"
#include "tests/quota/RegistryValues.h"
#include "tests/session/ScriptedMachine.h"

namespace {

TEST(ReadoutTexts, WidthsAndCuts) {
  struct Case {
    std::string made;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {ThroughputText(512000, 51200), " 55.00k"},
      {ThroughputText(0, 0), "  0.00k"},
      {CounterText(0), "      0.00K"},
      {CounterText(123.45), "    123.45K"},
      {CounterText(1000000), "1000000.00K"},  // 12 characters: the last 11
      {CounterText(12345678.9), "2345678.90K"},
      {LossText(-12), "   -12.00K"},
      {LossText(100000), "100000.00K"},
      {LossPercentText(5, 100), " 5%"},
      {LossPercentText(99.99, 100), "99%"},
      {LossPercentText(-5, 100), "-5%"},
      {LossPercentText(-0.5, 100), " 0%"},
      {LossPercentText(-3, 0), "--%"},  // nothing counted: no share to show
      {LossPercentText(1e12, 1e-3), "2147483647%"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.made, c.shown);
}

constexpr uint32_t kAol = 3;   // ifIndex of the AOL adapter, third row
constexpr uint32_t kCard = 2;  // the cable card, second row

class StatusReadoutsTest : public ::testing::Test {
 protected:
  StatusReadoutsTest() {
    machine.interfaces = {{1, "lo", "", Octets{127, 0, 0, 1}},
                          {kCard, "eth0", std::string("\x00\x50\xBA\x12\x34\x56", 6), Octets{10, 12, 0, 2}},
                          {kAol, "AOL Adapter", "", Octets{10, 200, 0, 5}}};
    Load();
    RefreshInterfaceArray(mib, discovery.interfaces);
    discovery.adapters.aolAdapterIndex = 2;
    settings.cardSelected = 1;
    state.sessionActive = 1;
  }

  void Load() { mib.state.objects = machine.Cells(); }
  // The counters move by these many bytes, then timer 4 fires.
  void Step(uint32_t aolIn, uint32_t aolOut, uint32_t cardIn, uint32_t cardOut) {
    MachineInterface& aol = machine.Interface(kAol);
    MachineInterface& card = machine.Interface(kCard);
    aol.octetsIn += aolIn;
    aol.octetsOut += aolOut;
    card.octetsIn += cardIn;
    card.octetsOut += cardOut;
    Load();
    readouts.OnTimer();
  }
  std::vector<RecordingDisplays::Sample> Samples(ReadoutGraph graph) { return shown.samples[graph]; }
  std::string Shown(ReadoutDisplay display) { return shown.Shown(display); }

  TempRegistry registry;
  FakeCalendar calendar{LocalDate{15, 7, 2001}};
  DailyCounters counters{calendar, [] { return false; }};
  ScriptedMachine machine;
  ScriptedMib mib;
  RecordingDisplays shown;
  SessionState state;
  DiscoveryResults discovery;
  Settings settings;
  StatusReadouts readouts{mib, shown, counters, state, discovery, settings};
};

TEST_F(StatusReadoutsTest, FreshArrayStaysOffTheGraphsForFiveStepsThenSteadyTrafficShows55k) {
  // The counters have run since boot; the array was just made: every
  // difference of the first step is the whole counter.
  machine.Interface(kAol).octetsIn = 900000000;
  machine.Interface(kCard).octetsIn = 950000000;
  const uint32_t aolIn = 50 * 1024 * 2, aolOut = 5 * 1024 * 2;  // 50 and 5 KiB/s
  const uint32_t cardIn = 60 * 1024 * 2, cardOut = 8 * 1024 * 2;
  for (int step = 1; step <= 5; ++step) {
    Step(aolIn, aolOut, cardIn, cardOut);
    EXPECT_TRUE(Samples(ReadoutGraph::kReception).empty()) << step;
    EXPECT_EQ(Shown(ReadoutDisplay::kThroughput), "") << step;
  }
  // The emission ring never held the jump: it showed all along.
  EXPECT_EQ(Samples(ReadoutGraph::kEmission).size(), 5u);
  Step(aolIn, aolOut, cardIn, cardOut);
  EXPECT_EQ(Samples(ReadoutGraph::kReception), (std::vector<RecordingDisplays::Sample>{{50, 60}}));
  EXPECT_EQ(Samples(ReadoutGraph::kEmission).back(), (RecordingDisplays::Sample{5, 8}));
  EXPECT_EQ(Shown(ReadoutDisplay::kThroughput), " 55.00k");
  EXPECT_EQ(readouts.Samples().sampleSlot, 1);
}

TEST_F(StatusReadoutsTest, TotalsLossesAndTheDailyCountersComeFromTheCountersAsTheyAre) {
  machine.Interface(kCard).octetsIn = 1024 * 1000;
  machine.Interface(kCard).octetsOut = 1024 * 24;
  machine.Interface(kAol).octetsIn = 1024 * 900;
  machine.Interface(kAol).octetsOut = 1024 * 20;
  Step(0, 0, 0, 0);
  EXPECT_EQ(Shown(ReadoutDisplay::kCounter), "   1024.00K");
  EXPECT_EQ(Shown(ReadoutDisplay::kLoss), "   104.00K");
  EXPECT_EQ(Shown(ReadoutDisplay::kLossPercent), "10%");
  EXPECT_EQ(StoredDword(MonthKeyPath(7, 2001), ReceivedValueName(15)), 1024u * 1000);
  EXPECT_EQ(StoredDword(MonthKeyPath(7, 2001), SentValueName(15)), 1024u * 24);

  // The adapter counted more than the card: the losses go negative.
  Step(1024 * 200, 0, 0, 0);
  EXPECT_EQ(Shown(ReadoutDisplay::kLoss), "   -96.00K");
  EXPECT_EQ(Shown(ReadoutDisplay::kLossPercent), "-9%");
}

TEST_F(StatusReadoutsTest, ACounterThatWrapsMovesByTheSmallTrueCount) {
  machine.Interface(kCard).octetsIn = 0xFFFFF000u;
  Step(0, 0, 0, 0);
  Step(0, 0, 0x2000, 0);
  EXPECT_EQ(machine.Interface(kCard).octetsIn, 0x1000u);
  EXPECT_EQ(readouts.Samples().cardInDeltas[1], 0x2000u);
}

TEST_F(StatusReadoutsTest, AFailedReadMovesNothing) {
  Step(0, 0, 5000, 0);
  mib.state.failAtQuery = mib.state.queries;
  Step(4000, 0, 4000, 0);
  EXPECT_EQ(readouts.Samples().cardInDeltas[1], 0u);
  EXPECT_EQ(readouts.Samples().aolInDeltas[1], 0u);
}

TEST_F(StatusReadoutsTest, RunsOnlyDuringASessionWithTheAdapterKnownAndInsideTheArray) {
  const auto stepsThatRead = [&] {
    const int before = mib.state.queries;
    const std::size_t texts = shown.texts[ReadoutDisplay::kCounter].size();
    readouts.OnTimer();
    return std::pair(mib.state.queries != before, shown.texts[ReadoutDisplay::kCounter].size() != texts);
  };
  state.sessionActive = 0;
  EXPECT_EQ(stepsThatRead(), std::pair(false, false));
  state.sessionActive = 1;
  discovery.adapters.aolAdapterIndex = -1;
  EXPECT_EQ(stepsThatRead(), std::pair(false, false));
  // An index the array does not reach: the table is read, nothing is shown.
  discovery.adapters.aolAdapterIndex = 7;
  EXPECT_EQ(stepsThatRead(), std::pair(true, false));
  discovery.adapters.aolAdapterIndex = 2;
  settings.cardSelected = -1;
  EXPECT_EQ(stepsThatRead(), std::pair(true, false));
  settings.cardSelected = 1;
  EXPECT_EQ(stepsThatRead(), std::pair(true, true));
}

TEST_F(StatusReadoutsTest, AddressReadoutsGoToTheirLabelledRows) {
  readouts.ShowServerAddress("192.  0.  2. 10");
  readouts.ShowClientAddress("198. 51.100. 10");
  EXPECT_EQ(Shown(ReadoutDisplay::kUpperAddress), "192.  0.  2. 10") << "row IP serveur";
  EXPECT_EQ(Shown(ReadoutDisplay::kLowerAddress), "198. 51.100. 10") << "row IP client";
  readouts.ResetAddressReadouts();
  EXPECT_EQ(Shown(ReadoutDisplay::kUpperAddress), "---.---.---.---");
  EXPECT_EQ(Shown(ReadoutDisplay::kLowerAddress), "---.---.---.---");
}

}  // namespace
