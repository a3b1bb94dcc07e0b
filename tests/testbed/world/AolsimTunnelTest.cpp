// aolsim in the PC, signed on with the right password under Xvfb, carries the
// PC's traffic through its AOL adapter once the session's routes are set by
// hand; without the host route to the access server the tunnel breaks and
// aolsim signs off.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

#include "platform/windows/Utf8.h"
#include "platform/windows/X11WindowSystem.h"
#include "tests/support/Command.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/WaitFor.h"
#include "tests/testbed/support/Paths.h"
#include "tests/testbed/support/World.h"

namespace {

using namespace std::chrono_literals;

// Each look at the world runs programs in the PC: not too often.
constexpr std::chrono::milliseconds kLookEvery = 200ms;

WindowHandle FindDescendant(WindowSystem& windows, WindowHandle top, const std::string& className,
                            const std::string& captionStart) {
  for (WindowHandle w : windows.Descendants(top)) {
    if (windows.ClassName(w) == className && windows.Caption(w).rfind(captionStart, 0) == 0) return w;
  }
  return kNoWindow;
}

class AolsimTunnelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root for network namespaces";
    std::string why;
    ASSERT_TRUE(xserver_.Ensure(&why)) << why;
    ASSERT_TRUE(world_.Up(&why)) << why;
    windows_ = OpenX11WindowSystem("", &why);
    ASSERT_TRUE(windows_) << why;
  }

  void TearDown() override {
    aolsim_.Stop();
    world_.Down();
  }

  // Starts aolsim in the PC and types the password into its sign-on window.
  void SignOn(const std::string& password) {
    const std::string aolsim = TestbedBinaryDir() + "/bin/aolsim";
    ChildOptions options;
    options.stopSignal = SIGKILL;
    std::string why;
    const auto argv = world_.InPc({aolsim, "--tunnel", "ac1.proxy.aol.com:5190", "-nJean"});
    ASSERT_TRUE(aolsim_.Start(argv, options, &why)) << why;
    WindowHandle edit = kNoWindow;
    ASSERT_TRUE(WaitFor([&] {
      frame_ = windows_->FindWindow("AOL Frame25", std::nullopt);
      const WindowHandle signOn = frame_ ? FindDescendant(*windows_, frame_, "AOL Child", "Connexion") : kNoWindow;
      edit = signOn ? FindDescendant(*windows_, signOn, "_AOL_Edit", "") : kNoWindow;
      return edit != kNoWindow;
    }, 20s, kLookEvery)) << "no sign-on window";
    windows_->SetFocus(edit);
    ASSERT_TRUE(windows_->TypeText(edit, DecodeUtf8(password) + U'\r'));
  }

  bool WelcomeShown() {
    return frame_ && windows_->IsWindow(frame_) &&
           FindDescendant(*windows_, frame_, "AOL Child", "Bienvenue, ") != kNoWindow;
  }

  PrivateXServer xserver_;
  World world_;
  std::unique_ptr<WindowSystem> windows_;
  WindowHandle frame_ = kNoWindow;
  ChildProgram aolsim_;
};

TEST_F(AolsimTunnelTest, RightPasswordBringsUpTheTunnelThatCarriesTheSessionsTraffic) {
  SignOn("sésame");
  ASSERT_TRUE(WaitFor([&] { return WelcomeShown(); }, 20s, kLookEvery)) << "no welcome window";
  const std::string adapter = world_.InterfaceWithAlias("AOL Adapter");
  ASSERT_FALSE(adapter.empty());
  const std::string clientAddress = world_.AddressOf(adapter);
  ASSERT_EQ(clientAddress.rfind("10.200.0.", 0), 0u) << clientAddress;

  // The session-up plan: host route to the access server, default to the adapter.
  int rc = -1;
  world_.RunInPc({"ip", "route", "add", "192.0.2.10/32", "via", "10.12.0.1"}, &rc);
  ASSERT_EQ(rc, 0);
  world_.RunInPc({"ip", "route", "del", "default"});
  world_.RunInPc({"ip", "route", "add", "default", "dev", adapter, "src", clientAddress}, &rc);
  ASSERT_EQ(rc, 0);

  const long long aolBefore = world_.TrafficOf(adapter);
  const long long cableBefore = world_.TrafficOf("eth0");
  EXPECT_EQ(world_.GetFromPc("www.kovra.com", "/myip.php"), "[198.51.100.10]");
  world_.RunInPc({"ping", "-c", "2", "-W", "2", "www.kernel.org"}, &rc);
  EXPECT_EQ(rc, 0) << "the ping host did not answer through the tunnel";
  const long long aolMoved = world_.TrafficOf(adapter) - aolBefore;
  const long long cableMoved = world_.TrafficOf("eth0") - cableBefore;
  EXPECT_GT(aolMoved, 0);
  EXPECT_GT(cableMoved, aolMoved);

  // Without the host route the tunnel's own packets loop into it.
  world_.RunInPc({"ip", "route", "del", "192.0.2.10/32"});
  EXPECT_TRUE(WaitFor([&] { return world_.InterfaceWithAlias("AOL Adapter").empty(); }, 30s, kLookEvery))
      << "the adapter outlived the broken tunnel";
  EXPECT_TRUE(WaitFor([&] { return !WelcomeShown(); }, 10s, kLookEvery)) << "aolsim did not sign off";
}

TEST_F(AolsimTunnelTest, WrongPasswordBringsNoAdapter) {
  SignOn("mauvais");
  EXPECT_TRUE(WaitFor(
      [&] { return windows_->FindWindow(std::nullopt, "La connexion a échoué") != kNoWindow; }, 10s, kLookEvery));
  EXPECT_FALSE(WelcomeShown());
  EXPECT_TRUE(world_.InterfaceWithAlias("AOL Adapter").empty());
}

}  // namespace
