// A new cable card chosen in the options dialog while a session runs, in the
// testbed world: the PC gets a second card (eth1, 10.13.0.2, its gateway
// 10.13.0.1 on the cable gateway's host), aolsim signs on over eth0, and
// once the session is up eth1 gets its lease and its default route, as a
// card plugged in late does. The dialog, rendered offscreen, picks eth1; the
// kernel's routes afterwards are the session-up plan through 10.13.0.1, and
// the sign-off gives the default route back to it.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "netinfo/MibAgent.h"
#include "platform/ui/WindowsLook.h"
#include "platform/windows/X11WindowSystem.h"
#include "quota/LocalCalendar.h"
#include "resources/ProgramResources.h"
#include "tests/dialogs/OptionsRig.h"
#include "tests/platform/registry/TempRegistry.h"
#include "tests/platform/ui/DriveControls.h"
#include "tests/session/PipelineRig.h"
#include "tests/session/TrackedProcesses.h"
#include "tests/support/Command.h"
#include "tests/support/PrivateXServer.h"
#include "tests/testbed/aolsim/AolsimHarness.h"
#include "tests/testbed/support/World.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kEth0 = 1;  // lo, eth0, eth1, then AOL's adapter when it comes
constexpr int kEth1 = 2;

std::vector<std::string> Routes() {
  std::istringstream lines(RunCommand({"ip", "-4", "route", "show", "table", "main"}).output);
  std::vector<std::string> routes;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) routes.push_back(line);
  }
  return routes;
}

bool HasRouteStarting(const std::vector<std::string>& routes, const std::string& start) {
  for (const std::string& r : routes) {
    if (r.rfind(start, 0) == 0) return true;
  }
  return false;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// The widgets need an application object; it is made once the test's
// thread is in the PC, so that whatever threads Qt starts are there too.
void EnsureApplication() {
  static int argc = 1;
  static char name[] = "dialogs_world_test";
  static char* argv[] = {name, nullptr};
  if (QApplication::instance()) return;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  new QApplication(argc, argv);
  InstallWindowsLook();
  InstallProgramResources();
}

class NewCardWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root for the testbed world's network namespaces";
    std::string why;
    ASSERT_TRUE(world_.Up(&why)) << why;
    ASSERT_TRUE(world_.EnterPc(&why)) << why;
    EnsureApplication();
    ASSERT_TRUE(xserver_.Ensure(&why)) << why;
    windows_ = OpenX11WindowSystem("", &why);
    ASSERT_TRUE(windows_) << why;
    AddSecondCard();
    ASSERT_EQ(MibOpen(agent_, AGENT_PATH), 1);
    setenv("AOLSIM_TUNNEL", "ac1.proxy.aol.com:5190", 1);
    setenv("AOLSIM_LOG", aolsimLog_.Path().c_str(), 1);
    settings_.autoStart = 1;
    settings_.aolPath = AolsimFolder();
    settings_.aolStrings[kAolExeName] = "aolsim";
    settings_.login = "jean";
    settings_.password = "sésame";
    settings_.routeLocal = 1;
    settings_.cardSelected = kEth0;  // else the last plain card, eth1, would be taken
    http_.cache = &cache_;
    rig_ = std::make_unique<PipelineRig>(PipelineServices{*windows_, processes_, agent_, waiter_, http_, calendar_},
                                         settings_);
    rig_->WindowStart();
  }

  void TearDown() override {
    waiter_.Stop();
    rig_.reset();
    MibClose(agent_);
    world_.Down();
  }

  // eth1 in the PC, its other end on the cable gateway's host, which
  // forwards for it as for eth0.
  void AddSecondCard() {
    const std::string gateway = std::string(std::getenv("ORV_WORLD")) + "-gw";
    for (const std::vector<std::string>& argv : std::vector<std::vector<std::string>>{
             {"ip", "link", "add", "eth1", "type", "veth", "peer", "name", "cab1", "netns", gateway},
             {"ip", "addr", "add", "10.13.0.2/24", "dev", "eth1"},
             {"ip", "link", "set", "eth1", "up"},
             {"ip", "-n", gateway, "addr", "add", "10.13.0.1/24", "dev", "cab1"},
             {"ip", "-n", gateway, "link", "set", "cab1", "up"}}) {
      ASSERT_TRUE(RunProgram(argv)) << argv[1] << " " << argv[2];
    }
  }

  bool TickUntil(const std::function<bool()>& condition, std::chrono::seconds bound) {
    auto nextTick = Clock::now();
    const auto end = nextTick + bound;
    while (Clock::now() < end) {
      if (condition()) return true;
      if (Clock::now() >= nextTick) {
        rig_->supervisor.Tick();
        nextTick += 1s;
      }
      std::this_thread::sleep_for(10ms);
    }
    return condition();
  }

  std::string AolsimLog() const { return Join(aolsimLog_.Lines()); }

  World world_;
  PrivateXServer xserver_;
  std::unique_ptr<WindowSystem> windows_;
  MibAgent agent_;
  TempRegistry registry_;
  AolsimLogFile aolsimLog_;
  TrackedProcesses processes_;
  StoppableWaiter waiter_;
  HostAddressCache cache_;
  HttpGetOptions http_;
  SystemLocalCalendar calendar_;
  Settings settings_;
  std::unique_ptr<PipelineRig> rig_;
};

TEST_F(NewCardWorldTest, TheSessionsRoutesFollowTheCardChosenInTheOptions) {
  ASSERT_TRUE(TickUntil([&] { return rig_->state.sessionSeen == 1; }, 60s)) << AolsimLog();
  const std::string adapter = world_.InterfaceWithAlias("AOL Adapter");
  ASSERT_FALSE(adapter.empty());
  ASSERT_TRUE(HasRouteStarting(Routes(), "192.0.2.10 via 10.12.0.1 dev eth0")) << Join(Routes());

  // eth1's lease comes: its default route, ahead of the adapter's.
  ASSERT_TRUE(RunProgram({"ip", "route", "add", "default", "via", "10.13.0.1", "dev", "eth1", "metric", "0"}));

  OptionsRig options(agent_, settings_, rig_->state, rig_->discovery);
  options.Run({[](CDialog& d) {
    auto* list = ControlWidget<QComboBox>(d, 1004);
    ASSERT_GT(list->count(), kEth1);
    EXPECT_EQ(list->currentIndex(), kEth0);
    EXPECT_NE(list->itemText(kEth1).toStdString().find("(10.13.0.2) - eth1"), std::string::npos);
    Choose(d, 1004, kEth1);
    Press(d, IDOK);
  }});
  EXPECT_EQ(settings_.cardSelected, kEth1);
  EXPECT_EQ(options.saves, 1);

  const std::vector<std::string> moved = Routes();
  EXPECT_TRUE(HasRouteStarting(moved, "default dev " + adapter)) << Join(moved);
  EXPECT_FALSE(HasRouteStarting(moved, "default via")) << Join(moved);
  EXPECT_TRUE(HasRouteStarting(moved, "192.0.2.10 via 10.13.0.1 dev eth1")) << Join(moved);
  EXPECT_TRUE(HasRouteStarting(moved, "193.0.0.0/16 via 10.13.0.1 dev eth1")) << Join(moved);
  EXPECT_TRUE(HasRouteStarting(moved, "10.13.0.0/16 via 10.13.0.1 dev eth1")) << Join(moved);
  EXPECT_FALSE(HasRouteStarting(moved, "192.0.2.10 via 10.12.0.1")) << Join(moved);

  // The sign-off gives the default route back through the new card.
  ASSERT_FALSE(processes_.started.empty());
  kill(processes_.started.back(), SIGUSR1);
  ASSERT_TRUE(TickUntil([&] { return rig_->state.sessionActive == 0; }, 30s)) << AolsimLog();
  const std::vector<std::string> down = Routes();
  EXPECT_TRUE(HasRouteStarting(down, "default via 10.13.0.1 dev eth1")) << Join(down);
  EXPECT_FALSE(HasRouteStarting(down, "192.0.2.10")) << Join(down);
}

}  // namespace
