// The four hook points through the supervisor, as the main window wires
// them: AOL's windows in memory, a scripted agent, a local web server for
// the makers' site, and the readouts recorded.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "netinfo/Ipv4.h"
#include "netinfo/testing/RouteChanges.h"
#include "platform/clock/testing/CountingWaiter.h"
#include "quota/testing/FakeCalendar.h"
#include "session/InterfaceArray.h"
#include "session/SessionSetup.h"
#include "session/SessionSupervisor.h"
#include "session/testing/FakeProcesses.h"
#include "session/testing/RecordingDisplays.h"
#include "tests/http/support/HttpFixture.h"
#include "tests/platform/registry/TempRegistry.h"
#include "tests/session/AolWorld.h"
#include "tests/session/ScriptedMachine.h"
#include "tests/session/SerialMib.h"
#include "tests/session/SessionFakes.h"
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

const std::vector<std::string> kSessionUpChanges = {
    "add 192.0.2.10/255.255.255.255 via 10.12.0.1", "add 193.0.0.0/255.255.0.0 via 10.12.0.1",
    "add 10.12.0.0/255.255.0.0 via 10.12.0.1", "delete 0.0.0.0", "add 0.0.0.0/0.0.0.0 via 10.200.0.5"};
const std::vector<std::string> kSessionDownChanges = {"delete 192.0.2.10", "delete 0.0.0.0",
                                                      "add 0.0.0.0/0.0.0.0 via 10.12.0.1"};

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
    http.resolver = resolver.AsResolver();
    http.connectTimeout = 500ms;
    http.receiveTimeout = 500ms;
    settings.routeLocal = 1;
    settings.siteHost = "www.kovra.test";
    // The window start: the table and the adapter choice.
    RefreshInterfaceArray(mib, discovery.interfaces);
    SelectAdapters(mib, discovery.interfaces, "AOL Adapter", settings.cardSelected, discovery.adapters);
    world.StartAol();
  }
  void TearDown() override {
    lookups.Open();
    setup.WaitForWorkers();
  }

  std::vector<std::string> RouteChanges() {
    auto changes = RouteChangesOf(mib.scripted.state.requests);
    mib.scripted.state.requests.clear();
    return changes;
  }
  // The welcome window shown for six ticks: the session is recognised.
  void Welcome() {
    world.AddWelcome();
    for (int i = 0; i < 6; ++i) supervisor.Tick();
    ASSERT_EQ(state.sessionActive, 1);
  }
  // Ticks until a worker's answer has been taken.
  bool TickUntil(const std::function<bool()>& taken) {
    return WaitFor([&] {
      if (!taken()) supervisor.Tick();
      return taken();
    });
  }
  bool AddressesTaken() { return discovery.serverAddress != 0; }
  bool PublicAddressTaken() { return state.sessionSeen == 1; }
  std::string Shown(ReadoutDisplay display) { return shown.Shown(display); }

  TempRegistry registry;
  FakeCalendar calendar{LocalDate{15, 7, 2001}};
  DailyCounters counters{calendar, [] { return false; }};
  AolWorld world;
  FakeProcesses processes;
  FakeSurface surface;
  Settings settings;
  SessionState state;
  AolWindows aol;
  SerialMib mib;
  CountingWaiter waiter;
  ScriptedResolver resolver{{{"www.kovra.test", "127.0.0.2"}}};
  HttpGetOptions http;
  RecordingDisplays shown;
  DiscoveryResults discovery;
  BannerState banner{"", "mail:support@kovra.test"};
  const std::string userAgentText = "AuthClient KOVRA(Jul 29 2001) 0050BA123456 0";
  std::atomic<int> bannerTitles{0};
  Gate lookups;
  StatusReadouts readouts{mib, shown, counters, state, discovery, settings};
  SessionSetup setup{{mib, waiter, http, settings, state, discovery, banner, readouts, shown, userAgentText,
                      [this] { ++bannerTitles; }},
                     DiscoveryBounds{1ms, 10, 100ms},
                     [this](uint32_t address) {
                       lookups.Pass();
                       return address == Ipv4Address(192, 0, 2, 10) ? "ac1.proxy.aol.com" : "";
                     }};
  SessionHooks hooks = setup.Hooks();
  SessionSupervisor supervisor{{world.windows, processes, surface, settings, state, aol}, hooks};
};

TEST_F(SessionSetupTest, ASessionFromRecognitionToTheEndOverTheCable) {
  LocalHttpServer site("127.0.0.2", ReplyWith(kSiteReply));
  ASSERT_TRUE(site.Listening());
  lookups.Close();
  Welcome();
  EXPECT_EQ(RouteChanges(), std::vector<std::string>{}) << "no route before the addresses are known";
  lookups.Open();

  ASSERT_TRUE(TickUntil([&] { return AddressesTaken(); }));
  EXPECT_EQ(RouteChanges(), kSessionUpChanges);
  EXPECT_EQ(Shown(ReadoutDisplay::kUpperAddress), "192.  0.  2. 10");
  EXPECT_EQ(Shown(ReadoutDisplay::kLowerAddress), "") << "the client's address waits for the site";
  EXPECT_EQ(discovery.serverAddress, Ipv4Address(192, 0, 2, 10));
  EXPECT_EQ(settings.cardSelected, 1);

  ASSERT_TRUE(TickUntil([&] { return PublicAddressTaken(); }));
  EXPECT_EQ(Shown(ReadoutDisplay::kLowerAddress), "198. 51.100. 10");
  EXPECT_EQ(discovery.clientAddress, Ipv4Address(198, 51, 100, 10));
  EXPECT_EQ(discovery.adapters.adapterAddress, Ipv4Address(10, 200, 0, 5)) << "still the default route's next hop";

  ASSERT_TRUE(WaitFor([&] { return bannerTitles.load() == 1; }));
  setup.TakeBannerTitle();
  EXPECT_EQ(shown.bannerTexts, std::vector<std::string>{"[198.51.100.10]"});
  EXPECT_EQ(banner.bannerTitle, "[198.51.100.10]");
  EXPECT_EQ(banner.bannerLink, "http://www.kovra.test/");

  readouts.OnTimer();
  EXPECT_EQ(Shown(ReadoutDisplay::kCounter), "      0.00K");

  world.RemoveChildren();
  supervisor.Tick();
  EXPECT_EQ(state.sessionActive, 0);
  EXPECT_EQ(RouteChanges(), kSessionDownChanges);
  EXPECT_EQ(Shown(ReadoutDisplay::kUpperAddress), "---.---.---.---");
  EXPECT_EQ(Shown(ReadoutDisplay::kLowerAddress), "---.---.---.---");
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
  supervisor.Tick();
  EXPECT_EQ(RouteChanges(), std::vector<std::string>{});
  EXPECT_EQ(Shown(ReadoutDisplay::kUpperAddress), "192.  0.  2. 10");
  EXPECT_EQ(Shown(ReadoutDisplay::kLowerAddress), "198. 51.100. 10");
}

TEST_F(SessionSetupTest, ASessionThatEndsDuringItsDiscoveryGetsNoSessionRoutes) {
  lookups.Close();
  Welcome();
  world.RemoveChildren();
  supervisor.Tick();
  EXPECT_EQ(RouteChanges(), (std::vector<std::string>{"delete 0.0.0.0", "add 0.0.0.0/0.0.0.0 via 10.12.0.1"}))
      << "no server known yet: only the default route goes back";
  lookups.Open();
  setup.WaitForWorkers();
  supervisor.Tick();
  EXPECT_EQ(state.discoveryDone.load(), 0);
  EXPECT_EQ(state.sessionActive, 0) << "the supervisor awaits AOL's sign-on window";
  EXPECT_EQ(RouteChanges(), std::vector<std::string>{});
}

TEST_F(SessionSetupTest, ASiteThatGivesNothingLeavesTheAdaptersAddressShown) {
  settings.siteHost = "quiet.kovra.test";
  Welcome();
  ASSERT_TRUE(TickUntil([&] { return AddressesTaken(); }));
  ASSERT_TRUE(TickUntil([&] { return PublicAddressTaken(); }));
  EXPECT_EQ(Shown(ReadoutDisplay::kLowerAddress), " 10.200.  0.  5");
  setup.WaitForWorkers();
  EXPECT_EQ(bannerTitles.load(), 0);
  EXPECT_EQ(banner.bannerLink, "mail:support@kovra.test");
}

}  // namespace
