// The program's logic as the main window holds it, on the test's bundle and
// a recorded window: what the bundle's calendar dates.

#include "session/ProgramSession.h"

#include <gtest/gtest.h>

#include "platform/registry/RegKey.h"
#include "quota/CounterKeys.h"
#include "quota/PlanAlerts.h"
#include "quota/QuotaPlan.h"
#include "session/testing/RecordingWindow.h"
#include "session/testing/SupervisorTestAccess.h"
#include "settings/SettingsStore.h"
#include "tests/platform/registry/TempRegistry.h"
#include "tests/session/ScriptedMachine.h"
#include "tests/session/TestMainDeps.h"

namespace {

constexpr uint32_t kMiB = 1u << 20;

class ProgramSessionTest : public testing::Test {
 protected:
  ProgramSessionTest() {
    machine.interfaces = {{1, "lo", "", Octets{127, 0, 0, 1}},
                          {2, "eth0", std::string("\x00\x50\xBA\x12\x34\x56", 6), Octets{10, 12, 0, 2}},
                          {3, "AOL Adapter", "", Octets{10, 200, 0, 5}}};
    services.mib.state.answerAnyGet = true;
    services.mib.state.objects = machine.Cells();
  }

  // One readout step of timer 4 with the cable card's received counter at `received`.
  void ReadoutStep(uint32_t received) {
    machine.Interface(2).octetsIn = received;
    services.mib.state.objects = machine.Cells();
    session.OnTimer(kReadoutTimer);
  }

  static std::optional<uint32_t> StoredReceived(int day, int month, int year) {
    return ReadCounterValue(RegKey::Open(MonthKeyPath(month, year)), ReceivedValueName(day));
  }

  TempRegistry registry;
  ScriptedMachine machine;
  TestMainDeps services;
  RecordingWindow window;
  ProgramSession session{services.deps, window};
};

TEST_F(ProgramSessionTest, TheBundlesCalendarDatesTheDailyCountersAndThePlanAlerts) {
  RegKey::Create(kSettingsKey).WriteNumber(kPlanValueName, 10);
  session.CurrentSettings().cardSelected = 1;
  session.Open();
  // The readouts count only during a session.
  SupervisorTestAccess::StateOf(session.Supervisor()).sessionActive = 1;

  ReadoutStep(8 * kMiB);
  EXPECT_EQ(StoredReceived(15, 7, 2001), 8 * kMiB) << "the calendar's day, not the machine's";
  EXPECT_EQ(window.planAlerts, std::vector<std::string>{PlanAlertText(80, 8, 10)});

  // A new month: its counting starts from zero, and its alerts afresh.
  services.calendar.Set(LocalDate{1, 8, 2001});
  ReadoutStep(9 * kMiB);
  ReadoutStep(18 * kMiB);
  EXPECT_EQ(StoredReceived(1, 8, 2001), 9 * kMiB);
  EXPECT_EQ(StoredReceived(15, 7, 2001), 8 * kMiB) << "July keeps its day";
  EXPECT_EQ(window.planAlerts, (std::vector<std::string>{PlanAlertText(80, 8, 10), PlanAlertText(90, 9, 10)}));
}

}  // namespace
