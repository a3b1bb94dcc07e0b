// The plan alerts fed by the real daily counters on a fake calendar: each
// threshold told once per month, across a restart, afresh in a new month.

#include "quota/PlanAlerts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "quota/CounterKeys.h"
#include "quota/DailyCounters.h"
#include "quota/QuotaPlan.h"
#include "quota/QuotaSettings.h"
#include "quota/testing/FakeCalendar.h"
#include "tests/platform/registry/TempRegistry.h"
#include "tests/quota/RegistryValues.h"

namespace {

constexpr uint32_t kMiB = 1u << 20;

class PlanAlertsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StoreDword(kSettingsKeyPath, kPlanValueName, 1000);
    Start();
  }

  // A run of the program: counters and alerts made afresh over the same store.
  void Start() {
    alerts_ = std::make_unique<PlanAlerts>([this](const std::string& text) {
      if (!trayShown_) return false;
      told_.push_back(text);
      return true;
    });
    counters_ = std::make_unique<DailyCounters>(calendar_, nullptr);
    counters_->SetWriteObserver([this](const LocalDate& day) { alerts_->OnCountersWritten(day); });
  }
  // The card's counters, in MiB received (nothing sent, for round figures).
  void CardAt(uint32_t receivedMiB, uint32_t sent = 0) { counters_->UpdateDailyCounters(receivedMiB * kMiB, sent); }
  std::vector<std::string> Told() { return std::exchange(told_, {}); }

  TempRegistry registry_;
  FakeCalendar calendar_{LocalDate{10, 3, 2024}};
  bool trayShown_ = true;
  std::vector<std::string> told_;
  std::unique_ptr<PlanAlerts> alerts_;
  std::unique_ptr<DailyCounters> counters_;
};

TEST_F(PlanAlertsTest, EachThresholdOnceWithTheMonthsTotal) {
  StoreDword(MonthKeyPath(3, 2024), ReceivedValueName(2), 500 * kMiB);  // an earlier day counts
  CardAt(0);
  CardAt(299);
  EXPECT_EQ(Told(), std::vector<std::string>{});
  CardAt(300);
  EXPECT_EQ(Told(), std::vector<std::string>{"Vous avez utilisé 80 % de votre forfait mensuel (800 Mo sur 1000 Mo)."});
  CardAt(350);
  EXPECT_EQ(Told(), std::vector<std::string>{});
  CardAt(420);
  EXPECT_EQ(Told(), std::vector<std::string>{"Vous avez utilisé 90 % de votre forfait mensuel (920 Mo sur 1000 Mo)."});
  CardAt(700);
  EXPECT_EQ(Told(),
            std::vector<std::string>{"Vous avez utilisé 100 % de votre forfait mensuel (1200 Mo sur 1000 Mo)."});
  CardAt(900);
  EXPECT_EQ(Told(), std::vector<std::string>{});
  EXPECT_EQ(StoredDword(kPlanAlertsKeyPath, "03-2024"), 100u);
}

TEST_F(PlanAlertsTest, ARestartTellsNothingAgainAndANewMonthStartsAfresh) {
  CardAt(0);
  CardAt(850);
  EXPECT_EQ(Told().size(), 1u);

  Start();  // the program again, later that day, the card's counters where they were
  CardAt(860);
  CardAt(880);
  EXPECT_EQ(Told(), std::vector<std::string>{});
  CardAt(950);
  EXPECT_EQ(Told(), std::vector<std::string>{"Vous avez utilisé 90 % de votre forfait mensuel (950 Mo sur 1000 Mo)."});

  calendar_.Set(LocalDate{1, 4, 2024});
  CardAt(1000);  // the new day starts from zero
  CardAt(1850);
  EXPECT_EQ(Told(), std::vector<std::string>{"Vous avez utilisé 80 % de votre forfait mensuel (850 Mo sur 1000 Mo)."});
  EXPECT_EQ(StoredDword(kPlanAlertsKeyPath, "03-2024"), 90u);
  EXPECT_EQ(StoredDword(kPlanAlertsKeyPath, "04-2024"), 80u);
}

TEST_F(PlanAlertsTest, SeveralThresholdsAtOnceTellTheHighest) {
  CardAt(0);
  CardAt(960);
  EXPECT_EQ(Told(), std::vector<std::string>{"Vous avez utilisé 90 % de votre forfait mensuel (960 Mo sur 1000 Mo)."});
  CardAt(999);
  CardAt(1000);
  EXPECT_EQ(Told(),
            std::vector<std::string>{"Vous avez utilisé 100 % de votre forfait mensuel (1000 Mo sur 1000 Mo)."});
}

TEST_F(PlanAlertsTest, WithoutNotificationAreaNothingIsKeptAndItIsToldLater) {
  trayShown_ = false;
  CardAt(0);
  CardAt(810);
  EXPECT_FALSE(StoredDword(kPlanAlertsKeyPath, "03-2024").has_value());
  trayShown_ = true;
  CardAt(820);
  EXPECT_EQ(Told(), std::vector<std::string>{"Vous avez utilisé 80 % de votre forfait mensuel (820 Mo sur 1000 Mo)."});
}

// Each case in a store of its own (which leaves the fixture's store unset after).
TEST_F(PlanAlertsTest, SettingOffOrNoPlanTellsNothing) {
  struct Case {
    const char* name;
    void (*set)();
  } cases[] = {
      {"alerts off", [] { StoreDword(kPlanAlertsKeyPath, kPlanAlertsEnabledValue, 0); }},
      {"plan of 0", [] { StoreDword(kSettingsKeyPath, kPlanValueName, 0); }},
      {"damaged counter", [] { StoreText(MonthKeyPath(3, 2024), SentValueName(1), "x"); }},
  };
  for (const Case& c : cases) {
    TempRegistry registry;
    StoreDword(kSettingsKeyPath, kPlanValueName, 1000);
    c.set();
    Start();
    CardAt(0);
    CardAt(2000);
    EXPECT_EQ(Told(), std::vector<std::string>{}) << c.name;
    EXPECT_FALSE(StoredDword(kPlanAlertsKeyPath, "03-2024").has_value()) << c.name;
  }
}

TEST_F(PlanAlertsTest, SettingOnAgainTellsTheMonthsTotal) {
  StoreDword(kPlanAlertsKeyPath, kPlanAlertsEnabledValue, 0);
  CardAt(0);
  CardAt(850);
  EXPECT_EQ(Told(), std::vector<std::string>{});
  StoreDword(kPlanAlertsKeyPath, kPlanAlertsEnabledValue, 1);
  CardAt(900);
  EXPECT_EQ(Told(), std::vector<std::string>{"Vous avez utilisé 90 % de votre forfait mensuel (900 Mo sur 1000 Mo)."});
}

}  // namespace
