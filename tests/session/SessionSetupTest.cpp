// The four hook points through the supervisor, in the program's own logic
// (ProgramSession, as the main window holds it): AOL's windows in memory, a
// scripted agent, a local web server for the makers' site, and the window's
// faces recorded.

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>

#include "netinfo/Ipv4.h"
#include "netinfo/testing/FakeRouteKernel.h"
#include "platform/clock/testing/CountingWaiter.h"
#include "platform/clock/testing/FakeSystemClock.h"
#include "platform/ui/testing/ScriptedPresenters.h"
#include "quota/testing/FakeCalendar.h"
#include "session/ProgramSession.h"
#include "session/ReadoutTexts.h"
#include "session/testing/FakeProcesses.h"
#include "session/testing/RecordingWindow.h"
#include "tests/http/support/HttpFixture.h"
#include "tests/platform/registry/TempRegistry.h"
#include "tests/session/AolWorld.h"
#include "tests/session/ScriptedMachine.h"
#include "tests/session/SerialMib.h"
#include "tests/support/WaitFor.h"

namespace {

using namespace std::chrono_literals;

// Holds the reverse look-ups while closed.
class Gate {
 public:
  void Close() {
    std::lock_guard guard(lock_);
    open_ = false;
  }
  void Open() {
    std::lock_guard guard(lock_);
    open_ = true;
    changed_.notify_all();
  }
  void Pass() {
    std::unique_lock guard(lock_);
    changed_.wait(guard, [&] { return open_; });
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  bool open_ = true;
};

// Both pages of the makers' site read this body: the address in brackets
// starts it, and the first "#" ends the title.
const std::string kSiteReply = "HTTP/1.0 200 OK\r\n\r\n[198.51.100.10]#http://www.kovra.test/";

// The server and the local networks on the cable, then the lead on the AOL
// adapter; the cable's own default route stays as it is.
const std::vector<std::string> kSessionUpChanges = {
    "add 192.0.2.10/32 via 10.12.0.1 dev 2 metric 1", "add 193.0.0.0/16 via 10.12.0.1 dev 2 metric 1",
    "add 10.12.0.0/16 via 10.12.0.1 dev 2 metric 1", "add 0.0.0.0/1 dev 3 metric 1 src 10.200.0.5",
    "add 128.0.0.0/1 dev 3 metric 1 src 10.200.0.5"};
const std::vector<std::string> kSessionDownChanges = {
    "remove 0.0.0.0/1 dev 3 metric 1 src 10.200.0.5", "remove 128.0.0.0/1 dev 3 metric 1 src 10.200.0.5",
    "remove 192.0.2.10/32 via 10.12.0.1 dev 2 metric 1", "remove 193.0.0.0/16 via 10.12.0.1 dev 2 metric 1",
    "remove 10.12.0.0/16 via 10.12.0.1 dev 2 metric 1"};

RouteRow KernelRow(uint32_t destination, uint32_t prefix, uint32_t gateway, int32_t device, uint8_t protocol) {
  RouteRow row;
  row.destination = destination;
  row.prefixLength = prefix;
  row.gateway = gateway;
  row.interfaceIndex = device;
  row.protocol = protocol;
  return row;
}

class SessionSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!InPrivateNetwork()) GTEST_SKIP() << PrivateNetworkFailure();
    ScriptedMachine machine;
    machine.interfaces = {{1, "lo", "", Octets{127, 0, 0, 1}},
                          {2, "eth0", std::string("\x00\x50\xBA\x12\x34\x56", 6), Octets{10, 12, 0, 2}},
                          {3, "AOL Adapter", "", Octets{10, 200, 0, 5}}};
    machine.defaultRoute = {{Octets{10, 12, 0, 1}, 2}};
    machine.connections = {{{192, 0, 2, 10}}};
    mib.scripted.state.objects = machine.Cells();
    mib.scripted.state.answerAnyGet = true;
    settings.routeLocal = 1;
    settings.siteHost = "www.kovra.test";
    routes.table = {KernelRow(Ipv4Address(10, 12, 0, 0), 16, 0, 2, 2), KernelRow(0, 0, Ipv4Address(10, 12, 0, 1), 2, 3)};
    session.Open();
    world.StartAol();
  }
  void TearDown() override {
    lookups.Open();
    session.WaitForWorkers();
  }

  // The bundle as the program's, with the doubles and a quick discovery.
  MainDeps& Deps() {
    deps.http.resolver = resolver.AsResolver();
    deps.http.connectTimeout = 500ms;
    deps.http.receiveTimeout = 500ms;
    deps.discoveryBounds = DiscoveryBounds{1ms, 10, 100ms};
    deps.reverseNames = [this](uint32_t address) {
      lookups.Pass();
      return address == Ipv4Address(192, 0, 2, 10) ? "ac1.proxy.aol.com" : "";
    };
    return deps;
  }
  void Tick() { session.OnTimer(kSupervisorTimer); }

  std::vector<std::string> RouteChanges() { return routes.TakeRequests(); }
  // The welcome window shown for six ticks: the session is recognised.
  void Welcome() {
    world.AddWelcome();
    for (int i = 0; i < 6; ++i) Tick();
    ASSERT_EQ(session.State().sessionActive, 1);
  }
  // Ticks until a worker's answer has been taken.
  bool TickUntil(const std::function<bool()>& taken) {
    return WaitFor([&] {
      if (!taken()) Tick();
      return taken();
    });
  }
  bool AddressesTaken() { return session.Discovery().serverAddress != 0; }
  bool PublicAddressTaken() { return session.State().sessionSeen == 1; }
  std::string Shown(ReadoutDisplay display) { return window.shown.Shown(display); }

  TempRegistry registry;
  AolWorld world;
  FakeProcesses processes;
  FakeSystemClock clock{SystemTime{2001, 7, 0, 15, 12, 0, 0, 0}};
  FakeCalendar calendar{LocalDate{15, 7, 2001}};
  SerialMib mib;
  FakeRouteKernel routes;
  CountingWaiter waiter;
  TestPresenters presenters;
  ScriptedResolver resolver{{{"www.kovra.test", "127.0.0.2"}}};
  Gate lookups;
  MainDeps deps{world.windows, processes,        clock, waiter, mib, routes, routes, presenters.Get(),
                BuiltInShutdownHook(), calendar};
  RecordingWindow window;
  ProgramSession session{Deps(), window};
  Settings& settings = session.CurrentSettings();
};

TEST_F(SessionSetupTest, ASessionFromRecognitionToTheEndOverTheCable) {
  // The site answers late, so that the tick which takes the addresses cannot
  // also take the public address.
  ServerScript slowSite = ReplyWith(kSiteReply);
  slowSite.writes.front().pauseBefore = 200ms;  // within the receive time-out
  LocalHttpServer site("127.0.0.2", slowSite);
  ASSERT_TRUE(site.Listening());
  lookups.Close();
  Welcome();
  EXPECT_EQ(RouteChanges(), std::vector<std::string>{}) << "no route before the addresses are known";
  lookups.Open();

  ASSERT_TRUE(TickUntil([&] { return AddressesTaken(); }));
  EXPECT_EQ(RouteChanges(), kSessionUpChanges);
  EXPECT_EQ(Shown(ReadoutDisplay::kUpperAddress), "192.  0.  2. 10");
  EXPECT_EQ(Shown(ReadoutDisplay::kLowerAddress), "") << "the client's address waits for the site";
  EXPECT_EQ(session.Discovery().serverAddress, Ipv4Address(192, 0, 2, 10));
  EXPECT_EQ(settings.cardSelected, 1);

  ASSERT_TRUE(TickUntil([&] { return PublicAddressTaken(); }));
  EXPECT_EQ(Shown(ReadoutDisplay::kLowerAddress), "198. 51.100. 10");
  EXPECT_EQ(session.Discovery().clientAddress, Ipv4Address(198, 51, 100, 10));
  EXPECT_EQ(session.Discovery().adapters.adapterAddress, Ipv4Address(10, 200, 0, 5)) << "still the default route's next hop";

  ASSERT_TRUE(WaitFor([&] { return window.Posted() == 1; }));
  EXPECT_EQ(window.RunPosted(), 1) << "the title taken on the window's thread";
  EXPECT_EQ(window.shown.bannerTexts, std::vector<std::string>{"[198.51.100.10]"});
  EXPECT_EQ(session.Banner().bannerTitle, "[198.51.100.10]");
  EXPECT_EQ(session.Banner().bannerLink, "http://www.kovra.test/");

  session.OnTimer(kReadoutTimer);
  EXPECT_EQ(Shown(ReadoutDisplay::kCounter), "      0.00K");

  world.RemoveChildren();
  Tick();
  EXPECT_EQ(session.State().sessionActive, 0);
  EXPECT_EQ(RouteChanges(), kSessionDownChanges);
  EXPECT_EQ(Shown(ReadoutDisplay::kUpperAddress), "---.---.---.---");
  EXPECT_EQ(Shown(ReadoutDisplay::kLowerAddress), "---.---.---.---");
}

// A Windows client under Wine brings no adapter of its own: the session is
// followed over the card, and its routes are left as they are.
TEST_F(SessionSetupTest, UnderWineWithoutAnAdapterTheSessionIsFollowedAndTheRoutesStayAsTheyAre) {
  ScriptedMachine machine;
  machine.interfaces = {{1, "lo", "", Octets{127, 0, 0, 1}},
                        {2, "eth0", std::string("\x00\x50\xBA\x12\x34\x56", 6), Octets{10, 12, 0, 2}}};
  machine.interfaces[1].octetsIn = 1000;
  machine.defaultRoute = {{Octets{10, 12, 0, 1}, 2}};
  machine.connections = {{{192, 0, 2, 10}}};
  mib.scripted.state.objects = machine.Cells();
  settings.aolPath = "C:\\Program Files\\AOL 6.0";
  session.Open();
  LocalHttpServer site("127.0.0.2", ReplyWith(kSiteReply));
  ASSERT_TRUE(site.Listening());
  Welcome();
  ASSERT_TRUE(TickUntil([&] { return AddressesTaken(); }));
  EXPECT_TRUE(session.Discovery().withoutAolAdapter);
  EXPECT_EQ(RouteChanges(), std::vector<std::string>{});
  EXPECT_EQ(deps.notices.TakePending(), std::vector<std::string>{kNoAolAdapterUnderWineText});
  EXPECT_EQ(Shown(ReadoutDisplay::kUpperAddress), "192.  0.  2. 10");
  EXPECT_EQ(session.Discovery().clientAddress, Ipv4Address(10, 12, 0, 2)) << "the card's own, until the site tells";
  ASSERT_TRUE(TickUntil([&] { return PublicAddressTaken(); }));
  EXPECT_EQ(Shown(ReadoutDisplay::kLowerAddress), "198. 51.100. 10");

  // The readouts follow the card, which carries the session: no losses.
  session.OnTimer(kReadoutTimer);
  machine.interfaces[1].octetsIn = 1000 + 20480;
  mib.scripted.state.objects = machine.Cells();
  session.OnTimer(kReadoutTimer);
  EXPECT_EQ(Shown(ReadoutDisplay::kCounter), "     20.98K");
  EXPECT_EQ(Shown(ReadoutDisplay::kLoss), LossText(0.0));

  world.RemoveChildren();
  Tick();
  EXPECT_EQ(session.State().sessionActive, 0);
  EXPECT_EQ(RouteChanges(), std::vector<std::string>{}) << "nothing to give back";
  EXPECT_EQ(Shown(ReadoutDisplay::kUpperAddress), "---.---.---.---");
  EXPECT_FALSE(session.Discovery().withoutAolAdapter);

  // Told once a run: a second such session says nothing more.
  world.AddSignOn("A Bientôt");
  Tick();
  Tick();
  world.RemoveChildren();
  Welcome();
  ASSERT_TRUE(TickUntil([&] { return session.Discovery().withoutAolAdapter; }));
  EXPECT_TRUE(deps.notices.TakePending().empty());
}

TEST_F(SessionSetupTest, InPhoneModemModeNoRouteIsTouchedAndTheAddressesStay) {
  settings.rtc = 1;
  LocalHttpServer site("127.0.0.2", ReplyWith(kSiteReply));
  ASSERT_TRUE(site.Listening());
  Welcome();
  ASSERT_TRUE(TickUntil([&] { return AddressesTaken(); }));
  ASSERT_TRUE(TickUntil([&] { return PublicAddressTaken(); }));
  EXPECT_EQ(Shown(ReadoutDisplay::kUpperAddress), "192.  0.  2. 10");
  EXPECT_EQ(Shown(ReadoutDisplay::kLowerAddress), "198. 51.100. 10");

  world.RemoveChildren();
  Tick();
  EXPECT_EQ(RouteChanges(), std::vector<std::string>{});
  EXPECT_EQ(Shown(ReadoutDisplay::kUpperAddress), "192.  0.  2. 10");
  EXPECT_EQ(Shown(ReadoutDisplay::kLowerAddress), "198. 51.100. 10");
}

TEST_F(SessionSetupTest, ASessionThatEndsDuringItsDiscoveryGetsNoSessionRoutes) {
  lookups.Close();
  Welcome();
  world.RemoveChildren();
  Tick();
  EXPECT_EQ(RouteChanges(), std::vector<std::string>{}) << "no route was set, none is taken";
  lookups.Open();
  session.WaitForWorkers();
  Tick();
  EXPECT_FALSE(session.State().discoveryDone.Raised());
  EXPECT_EQ(session.State().sessionActive, 0) << "the supervisor awaits AOL's sign-on window";
  EXPECT_EQ(RouteChanges(), std::vector<std::string>{});
}

TEST_F(SessionSetupTest, ASiteThatGivesNothingLeavesTheAdaptersAddressShown) {
  settings.siteHost = "quiet.kovra.test";
  Welcome();
  ASSERT_TRUE(TickUntil([&] { return AddressesTaken(); }));
  ASSERT_TRUE(TickUntil([&] { return PublicAddressTaken(); }));
  EXPECT_EQ(Shown(ReadoutDisplay::kLowerAddress), " 10.200.  0.  5");
  session.WaitForWorkers();
  EXPECT_EQ(window.Posted(), 0);
  EXPECT_EQ(session.Banner().bannerLink, std::string("mail:") + kSupportAddress);
}

}  // namespace
