// The real program inside the testbed world's PC, its AOL client signed on
// through the real tunnel: what Kill AOL and Reset do to the PC's routes.

#include <unistd.h>

#include <chrono>

#include "tests/app/ProgramOnDesktop.h"
#include "tests/support/WaitFor.h"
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
  void StartInPcSignedOn() {
    StartProgram(AolsimSettings(), world_.InPc({"setpriv", "--bounding-set", "-sys_time", "--"}));
    ASSERT_TRUE(WaitFor([&] { return !(adapter_ = world_.InterfaceWithAlias("AOL Adapter")).empty(); }, 30s,
                        kLookEvery))
        << "the AOL adapter did not come up";
  }
  std::string DefaultRoute() {
    const std::string routes = world_.RunInPc({"ip", "-4", "route", "show", "default"});
    return routes.substr(0, routes.find_last_not_of(" \n") + 1);
  }
  // As a session does: the access server through the cable, the rest through AOL.
  void MoveDefaultRouteToAol() {
    world_.RunInPc({"ip", "route", "add", "192.0.2.10/32", "via", "10.12.0.1"});
    world_.RunInPc({"ip", "route", "replace", "default", "dev", adapter_});
    ASSERT_EQ(DefaultRoute().rfind("default dev " + adapter_, 0), 0u) << DefaultRoute();
  }

  World world_;
  std::string adapter_;
};

TEST_F(ProgramWorldTest, KillAolEndsAolAndGivesTheDefaultRouteBackToTheCable) {
  StartInPcSignedOn();
  MoveDefaultRouteToAol();
  const int aolsim = windows_->OwnerProcessId(AolFrame());
  ASSERT_GT(aolsim, 0);
  ClickControl(1032);  // Kill AOL
  EXPECT_TRUE(WaitFor([&] { return AolFrame() == kNoWindow; }, 10s));
  EXPECT_TRUE(WaitFor([&] { return DefaultRoute().rfind(kCableDefault, 0) == 0; }, 10s, kLookEvery))
      << DefaultRoute();
  ClickControl(1010);  // Quitter: AOL was killed, no question
  EXPECT_EQ(ProgramExit(), 0);
}

TEST_F(ProgramWorldTest, ResetGivesTheDefaultRouteBackToTheCable) {
  StartInPcSignedOn();
  MoveDefaultRouteToAol();
  ClickControl(1022);  // Reset
  EXPECT_TRUE(WaitFor([&] { return DefaultRoute().rfind(kCableDefault, 0) == 0; }, 10s, kLookEvery))
      << DefaultRoute();
  EXPECT_NE(AolFrame(), kNoWindow) << "AOL runs on";
}

}  // namespace
