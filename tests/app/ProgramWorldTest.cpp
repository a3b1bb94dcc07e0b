// The real program inside the testbed world's PC, its AOL client signed on
// through the real tunnel and the session set up by the program itself: what
// Kill AOL and Reset do to the PC's routes and to the supervisor, and the
// quota window once the ISP's stand-in has given its twelve months, and the
// plan alert told beside the tray icon.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/process/Process.h"
#include "platform/registry/RegKey.h"
#include "quota/LocalCalendar.h"
#include "quota/PlanAlerts.h"
#include "quota/QuotaPlan.h"
#include "quota/QuotaSettings.h"
#include "quota/QuotaWindowTexts.h"
#include "resources/templates/Templates.h"
#include "tests/app/ProgramOnDesktop.h"
#include "tests/support/WaitFor.h"
#include "tests/testbed/support/IspLog.h"
#include "tests/testbed/support/World.h"

namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kLookEvery = 200ms;
constexpr const char* kCableDefault = "default via 10.12.0.1 dev eth0";

class ProgramWorldTest : public ProgramOnDesktop {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root for network namespaces";
    ProgramOnDesktop::SetUp();
    if (HasFatalFailure()) return;
    std::string why;
    ASSERT_TRUE(world_.Up(&why)) << why;
    setenv("AOLSIM_TUNNEL", "ac1.proxy.aol.com:5190", 1);
  }
  void TearDown() override {
    ProgramOnDesktop::TearDown();
    unsetenv("AOLSIM_TUNNEL");
    world_.Down();
  }

  // The program in the PC, without the right to set the clock, and its AOL
  // session up over the tunnel.
  void StartInPcSignedOn(const Settings& settings = AolsimSettings()) {
    StartProgram(settings, world_.InPc({"setpriv", "--bounding-set", "-sys_time", "--"}));
    ASSERT_TRUE(WaitFor([&] { return !(adapter_ = world_.InterfaceWithAlias("AOL Adapter")).empty(); }, 30s,
                        kLookEvery))
        << "the AOL adapter did not come up";
  }
  std::string DefaultRoute() {
    const std::string routes = world_.RunInPc({"ip", "-4", "route", "show", "default"});
    return routes.substr(0, routes.find_last_not_of(" \n") + 1);
  }
  bool DefaultRouteThroughAol() { return DefaultRoute().find("dev " + adapter_) != std::string::npos; }
  bool DefaultRouteThroughCable() { return DefaultRoute().rfind(kCableDefault, 0) == 0; }
  // The session recognised, its addresses found and its routes set.
  void AwaitSessionRoutes() {
    ASSERT_TRUE(WaitFor([&] { return DefaultRouteThroughAol(); }, 40s, kLookEvery))
        << "the session's routes were not set: " << DefaultRoute();
    EXPECT_NE(world_.RunInPc({"ip", "-4", "route", "show", "192.0.2.10"}).find("via 10.12.0.1"), std::string::npos)
        << "the access server stays on the cable";
  }

  World world_;
  std::string adapter_;
};

TEST_F(ProgramWorldTest, KillAolEndsAolAndGivesTheDefaultRouteBackToTheCable) {
  StartInPcSignedOn();
  AwaitSessionRoutes();
  const int aolsim = windows_->OwnerProcessId(AolFrame());
  ASSERT_GT(aolsim, 0);
  ClickControl(1032);  // Kill AOL
  EXPECT_TRUE(WaitFor([&] { return !ProcessExists(aolsim) && AolFrame() == kNoWindow; }, 10s));
  EXPECT_TRUE(WaitFor([&] { return DefaultRouteThroughCable(); }, 10s, kLookEvery)) << DefaultRoute();
  ClickControl(1010);  // Quitter: AOL was killed, no question
  EXPECT_EQ(ProgramExit(), 0);
}

TEST_F(ProgramWorldTest, ResetGivesTheRouteBackAndTheSupervisorRecognisesTheSessionAnew) {
  StartInPcSignedOn();
  AwaitSessionRoutes();
  ClickControl(1022);  // Reset
  EXPECT_TRUE(WaitFor([&] { return DefaultRouteThroughCable(); }, 10s, kLookEvery)) << DefaultRoute();
  // AOL is still connected: watched again from the start, the session is
  // recognised once more and set up again.
  EXPECT_TRUE(WaitFor([&] { return DefaultRouteThroughAol(); }, 40s, kLookEvery)) << DefaultRoute();
  EXPECT_NE(AolFrame(), kNoWindow) << "AOL runs on";
}

TEST_F(ProgramWorldTest, QuotasOpenOnceTheIspsMonthsAreInAndReinitialiserFetchesThemAgain) {
  Settings settings = AolsimSettings();
  settings.modemNumber = "0042-CABLE";
  StartInPcSignedOn(settings);
  AwaitSessionRoutes();
  const LocalDate today = SystemLocalCalendar().Today();
  const std::string caption = QuotaWindowCaption(today.month, today);
  const auto quotaWindowShown = [&] { return ProgramWindow(caption) != kNoWindow; };
  // "Quotas" stays greyed until the fetch is complete: pressed until it opens.
  ASSERT_TRUE(WaitFor(
      [&] {
        ClickControl(1021);
        return WaitFor(quotaWindowShown, 1s, kLookEvery);
      },
      90s, kLookEvery))
      << "the quota window did not open";
  std::vector<int> months;
  for (int m = 1; m <= 12; ++m) months.push_back(m);
  EXPECT_EQ(QuotaMonthsRequested(), months);

  ClickControl(ProgramWindow(caption), templates::Quotas(), 1045);  // Ré-initialiser
  EXPECT_TRUE(WaitFor([&] { return !quotaWindowShown(); }, 10s, kLookEvery)) << "the window stayed open";
  months.insert(months.end(), months.begin(), months.end());
  EXPECT_TRUE(WaitFor([&] { return QuotaMonthsRequested() == months; }, 60s, kLookEvery))
      << "no second round of requests: " << QuotaMonthsRequested().size();
}

// The month's value name of the plan alerts, from the machine's clock.
std::string AlertMonth() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char name[32];
  std::snprintf(name, sizeof name, "%02d-%d", local.tm_mon + 1, local.tm_year + 1900);
  return name;
}

// Traffic through the cable card past a plan of 1 MB: the notification area
// shows the alert, and the store keeps that it was told. With
// ORV_ALERT_SCREENSHOT set, the screen is saved there.
TEST_F(ProgramWorldTest, CrossingThePlanIsToldByTheTrayIcon) {
  RegKey::Create(kSettingsKeyPath).WriteNumber(kPlanValueName, 1);
  StartInPcSignedOn();
  AwaitSessionRoutes();
  world_.RunInPc({"ping", "-q", "-c", "400", "-s", "8000", "-i", "0.002", "10.12.0.1"});
  const std::string month = AlertMonth();
  EXPECT_TRUE(WaitFor([&] { return RegKey::Open(kPlanAlertsKeyPath).ReadNumber(month) == 100u; }, 20s, kLookEvery))
      << "the 100 % alert was not told";
  const auto balloonShown = [&] {
    for (WindowHandle popup : reader_->PopupWindows()) {
      if (windows_->OwnerProcessId(popup) == program_.pid() && windows_->IsVisible(popup)) return true;
    }
    return false;
  };
  EXPECT_TRUE(WaitFor(balloonShown, 10s, kLookEvery)) << "no notification beside the icon";
  if (const char* path = std::getenv("ORV_ALERT_SCREENSHOT")) {
    RunProgram({AolsimFolder() + "/orvandile-screenshot", path});
  }
}

}  // namespace
