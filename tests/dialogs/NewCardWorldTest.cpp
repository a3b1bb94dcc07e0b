// A new cable card chosen in the options dialog while a session runs, in the
// testbed world: the PC gets a second card (eth1, 10.13.0.2, its gateway
// 10.13.0.1 on the cable gateway's host), aolsim signs on over eth0, and
// once the session is up eth1 gets its lease and its default route, as a
// card plugged in late does. The dialog, rendered offscreen, picks eth1; the
// session's routes to the access server and the local networks then go
// through 10.13.0.1, the lead stays on the AOL adapter, and the sign-off
// takes them all away.

#include <gtest/gtest.h>
#include <signal.h>

#include <QApplication>
#include <QComboBox>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ui/WindowsLook.h"
#include "resources/ProgramResources.h"
#include "tests/dialogs/OptionsRig.h"
#include "tests/platform/ui/DriveControls.h"
#include "tests/testbed/world/SessionWorld.h"

namespace {

using namespace std::chrono_literals;

constexpr int kEth0 = 1;  // lo, eth0, eth1, then AOL's adapter when it comes
constexpr int kEth1 = 2;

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

class NewCardWorldTest : public SessionWorldTest {
 protected:
  void BeforeWindowStart() override {
    EnsureApplication();
    AddSecondCard();
    Config().cardSelected = kEth0;  // else the last plain card, eth1, would be taken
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
};

TEST_F(NewCardWorldTest, TheSessionsRoutesFollowTheCardChosenInTheOptions) {
  ASSERT_TRUE(TickUntil([&] { return session_->State().sessionSeen == 1; }, 60s)) << AolsimLog();
  const std::string adapter = world_.InterfaceWithAlias("AOL Adapter");
  ASSERT_FALSE(adapter.empty());
  ASSERT_TRUE(HasRouteStarting(Routes(), "192.0.2.10 via 10.12.0.1 dev eth0")) << Join(Routes());

  // eth1's lease comes: its default route, behind the cable's (which the
  // session left in place) as a network manager sets a second card's.
  ASSERT_TRUE(RunProgram({"ip", "route", "add", "default", "via", "10.13.0.1", "dev", "eth1", "metric", "100"}));

  OptionsRig options(agent_, Config(), session_->Supervisor(), session_->Discovery(), &session_->Routes());
  options.Run({[](CDialog& d) {
    auto* list = ControlWidget<QComboBox>(d, 1004);
    ASSERT_GT(list->count(), kEth1);
    EXPECT_EQ(list->currentIndex(), kEth0);
    EXPECT_NE(list->itemText(kEth1).toStdString().find("(10.13.0.2) - eth1"), std::string::npos);
    Choose(d, 1004, kEth1);
    Press(d, IDOK);
  }});
  EXPECT_EQ(Config().cardSelected, kEth1);
  EXPECT_EQ(options.saves, 1);

  const std::vector<std::string> moved = Routes();
  EXPECT_TRUE(HasRouteStarting(moved, "0.0.0.0/1 dev " + adapter)) << Join(moved);
  EXPECT_TRUE(HasRouteStarting(moved, "default via 10.13.0.1 dev eth1")) << "eth1's own stays: " << Join(moved);
  EXPECT_TRUE(HasRouteStarting(moved, "192.0.2.10 via 10.13.0.1 dev eth1")) << Join(moved);
  EXPECT_TRUE(HasRouteStarting(moved, "193.0.0.0/16 via 10.13.0.1 dev eth1")) << Join(moved);
  EXPECT_TRUE(HasRouteStarting(moved, "10.13.0.0/16 via 10.13.0.1 dev eth1")) << Join(moved);
  EXPECT_FALSE(HasRouteStarting(moved, "192.0.2.10 via 10.12.0.1")) << Join(moved);

  // The sign-off takes the session's routes away: eth1's own default route stays.
  ASSERT_FALSE(processes_.started.empty());
  kill(processes_.started.back(), SIGUSR1);
  ASSERT_TRUE(TickUntil([&] { return session_->State().sessionActive == 0; }, 30s)) << AolsimLog();
  const std::vector<std::string> down = Routes();
  EXPECT_TRUE(HasRouteStarting(down, "default via 10.13.0.1 dev eth1")) << Join(down);
  EXPECT_FALSE(HasRouteStarting(down, "192.0.2.10")) << Join(down);
  EXPECT_FALSE(HasRouteStarting(down, "0.0.0.0/1")) << Join(down);
}

}  // namespace
