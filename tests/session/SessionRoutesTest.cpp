// The session's routes over a main table in memory that answers as the
// kernel does: which routes a plan wants on each kind of table, the journal
// written before each change, the lead set again when taken back (a bounded
// number of times), a crash's routes at the next start, and what the user is
// told.

#include "session/SessionRoutes.h"

#include <gtest/gtest.h>
#include <linux/rtnetlink.h>

#include <cerrno>

#include "netinfo/Ipv4.h"
#include "platform/registry/RegKey.h"
#include "tests/platform/registry/TempRegistry.h"
#include "tests/session/SessionFakes.h"

namespace {

using namespace std::chrono_literals;

constexpr int32_t kCable = 2;
constexpr int32_t kWifi = 3;
constexpr int32_t kAdapter = 5;
constexpr int32_t kVpn = 6;
const uint32_t kGateway = Ipv4Address(10, 12, 0, 1);
const uint32_t kServer = Ipv4Address(192, 0, 2, 10);
const uint32_t kAdapterAddress = Ipv4Address(10, 200, 0, 5);

RouteRow Row(uint32_t destination, uint32_t prefix, uint32_t gateway, int32_t device, uint32_t metric,
             uint8_t protocol = RTPROT_BOOT) {
  RouteRow row;
  row.destination = destination;
  row.prefixLength = prefix;
  row.gateway = gateway;
  row.interfaceIndex = device;
  row.priority = metric;
  row.protocol = protocol;
  row.scope = gateway ? RT_SCOPE_UNIVERSE : RT_SCOPE_LINK;
  return row;
}

RouteRow CableNetwork() { return Row(Ipv4Address(10, 12, 0, 0), 16, 0, kCable, 0, RTPROT_KERNEL); }
RouteRow CableDefault(uint32_t metric) { return Row(0, 0, kGateway, kCable, metric); }

SessionRouteInputs Inputs() {
  SessionRouteInputs in;
  in.serverAddress = kServer;
  in.cableGateway = kGateway;
  in.cableInterface = kCable;
  in.adapterInterface = kAdapter;
  in.adapterAddress = kAdapterAddress;
  return in;
}

std::vector<std::string> PlanTexts(const std::vector<RouteRow>& table, const SessionRouteInputs& in) {
  const SessionRoutePlan plan = PlanSessionRoutes(table, in);
  std::vector<std::string> out;
  for (const SessionRoute& r : plan.routes) out.push_back(RouteText(r));
  if (!plan.serverUnreachable.empty()) out.push_back("unreachable: " + plan.serverUnreachable);
  return out;
}

const std::string kServerRoute = "192.0.2.10/32 via 10.12.0.1 dev 2 metric 1";
const std::string kLow = "0.0.0.0/1 dev 5 metric 1 src 10.200.0.5";
const std::string kHigh = "128.0.0.0/1 dev 5 metric 1 src 10.200.0.5";

struct PlanCase {
  const char* what;
  std::vector<RouteRow> table;
  std::vector<std::string> routes;
  SessionRouteInputs inputs = Inputs();
};

TEST(SessionRoutePlanTest, TheLeadBeatsEveryOtherRouteOutWithoutTakingOne) {
  RouteRow multipath = CableDefault(0);
  multipath.nextHops = {{kGateway, kCable, 0, 0}, {Ipv4Address(192, 168, 5, 1), kWifi, 0, 0}};
  SessionRouteInputs routeLocal = Inputs();
  routeLocal.routeLocal = true;
  SessionRouteInputs noServer = Inputs();
  noServer.serverAddress = 0;
  SessionRouteInputs noGateway = Inputs();
  noGateway.cableGateway = 0;
  const std::vector<PlanCase> cases = {
      {"only the cable", {CableNetwork(), CableDefault(0)}, {kServerRoute, kLow, kHigh}},
      {"a second card at 600 before the cable at 700",
       {CableNetwork(), CableDefault(700), Row(0, 0, Ipv4Address(192, 168, 5, 1), kWifi, 600)},
       {kServerRoute, kLow, kHigh}},
      {"a multipath default route", {CableNetwork(), multipath}, {kServerRoute, kLow, kHigh}},
      {"a VPN's own pair of halves: the lead goes a bit longer",
       {CableNetwork(), CableDefault(100), Row(0, 1, 0, kVpn, 0), Row(Ipv4Address(128, 0, 0, 0), 1, 0, kVpn, 0)},
       {kServerRoute, "0.0.0.0/2 dev 5 metric 1 src 10.200.0.5", "64.0.0.0/2 dev 5 metric 1 src 10.200.0.5",
        "128.0.0.0/2 dev 5 metric 1 src 10.200.0.5", "192.0.0.0/2 dev 5 metric 1 src 10.200.0.5"}},
      {"a multicast route and a /8 network are no lead",
       {CableNetwork(), CableDefault(0), Row(Ipv4Address(224, 0, 0, 0), 4, 0, kCable, 0),
        Row(Ipv4Address(10, 0, 0, 0), 8, 0, kVpn, 0)},
       {kServerRoute, kLow, kHigh}},
      {"a route to the server elsewhere at metric 5: the session's at 4",
       {CableNetwork(), CableDefault(0), Row(kServer, 32, 0, kVpn, 5)},
       {"192.0.2.10/32 via 10.12.0.1 dev 2 metric 4", kLow, kHigh}},
      {"a route to the server elsewhere at metric 0: the session's beside it, ahead",
       {CableNetwork(), CableDefault(0), Row(kServer, 32, 0, kVpn, 0)},
       {"192.0.2.10/32 via 10.12.0.1 dev 2 metric 0", kLow, kHigh}},
      {"a route to the server through the cable already", {CableNetwork(), Row(kServer, 32, kGateway, kCable, 0)},
       {kLow, kHigh}},
      {"RouteLocal: the local networks beside the kernel's own",
       {CableNetwork(), CableDefault(0)},
       {kServerRoute, "193.0.0.0/16 via 10.12.0.1 dev 2 metric 1", "10.12.0.0/16 via 10.12.0.1 dev 2 metric 1", kLow,
        kHigh},
       routeLocal},
      {"no server known: no lead", {CableNetwork(), CableDefault(0)},
       {"unreachable: aucun serveur d'accès AOL n'a été trouvé"}, noServer},
      {"no cable gateway: no lead", {CableNetwork()}, {"unreachable: la passerelle du câble n'est pas connue"},
       noGateway},
  };
  for (const PlanCase& c : cases) EXPECT_EQ(PlanTexts(c.table, c.inputs), c.routes) << c.what;
}

TEST(SessionRoutePlanTest, TheSessionsOwnRoutesDoNotMoveThePlan) {
  std::vector<RouteRow> table = {CableNetwork(), CableDefault(0)};
  const SessionRoutePlan first = PlanSessionRoutes(table, Inputs());
  for (const SessionRoute& r : first.routes) table.push_back(KernelRowOf(r));
  EXPECT_EQ(PlanSessionRoutes(table, Inputs()).routes, first.routes);
}

class SessionRoutesTest : public testing::Test {
 protected:
  SessionRoutesTest() { kernel().table = {CableNetwork(), CableDefault(100)}; }
  FakeRouteKernel& kernel() { return routes_->kernel; }
  SessionRoutes& routes() { return routes_->routes; }
  std::vector<std::string> Requests() { return kernel().TakeRequests(); }
  std::vector<std::string> Told() { return std::exchange(routes_->notices.told, {}); }
  std::vector<std::string> TableTexts() {
    std::vector<std::string> out;
    for (const RouteRow& r : kernel().table) out.push_back(RowText(r));
    return out;
  }
  // A new run of the program over the same kernel and store.
  void Restart() {
    std::vector<RouteRow> table = kernel().table;
    routes_ = std::make_unique<MemorySessionRoutes>();
    kernel().table = table;
  }

  TempRegistry registry_;
  std::unique_ptr<MemorySessionRoutes> routes_ = std::make_unique<MemorySessionRoutes>();
};

TEST_F(SessionRoutesTest, UpAndDownLeaveTheTableAsItWas) {
  const std::vector<std::string> before = TableTexts();
  ASSERT_TRUE(routes().ApplySessionUpPlan(Inputs()));
  EXPECT_EQ(Requests(), (std::vector<std::string>{"add " + kServerRoute, "add " + kLow, "add " + kHigh}));
  EXPECT_EQ(routes().Journal().Entries().routes.size(), 3u);
  routes().ApplySessionDownPlan();
  EXPECT_EQ(Requests(), (std::vector<std::string>{"remove " + kLow, "remove " + kHigh, "remove " + kServerRoute}))
      << "the lead first, so nothing follows it into a tunnel without its server route";
  EXPECT_EQ(TableTexts(), before);
  EXPECT_TRUE(routes().Journal().Empty());
  EXPECT_TRUE(Told().empty());
}

// Each route is in the store before the kernel has it.
TEST_F(SessionRoutesTest, TheJournalIsWrittenBeforeEachRouteGoesIn) {
  std::vector<std::size_t> storedAtWrite;
  kernel().refuse = [&](const RouteWriteRequest& request) {
    if (request.kind == RouteWriteKind::kAdd) {
      const std::optional<std::string> text = RegKey::Open(kRouteJournalKey).ReadText(kRouteJournalValue, 65536);
      const RouteJournalEntries stored = ParseJournal(text.value_or(""));
      EXPECT_NE(std::find(stored.routes.begin(), stored.routes.end(), request.route), stored.routes.end())
          << RouteText(request.route);
      storedAtWrite.push_back(stored.routes.size());
    }
    return 0;
  };
  ASSERT_TRUE(routes().ApplySessionUpPlan(Inputs()));
  EXPECT_EQ(storedAtWrite, (std::vector<std::size_t>{1, 3, 3})) << "the server's route, then the lead's pair at once";
  EXPECT_EQ(ParseJournal(*RegKey::Open(kRouteJournalKey).ReadText(kRouteJournalValue, 65536)),
            routes().Journal().Entries());
}

TEST_F(SessionRoutesTest, AServerRouteTheKernelRefusesKeepsTheDefaultRouteOnTheCableAndIsSaidOnce) {
  kernel().refuse = [](const RouteWriteRequest& request) { return request.route.prefixLength == 32 ? ENETUNREACH : 0; };
  const std::vector<std::string> before = TableTexts();
  EXPECT_FALSE(routes().ApplySessionUpPlan(Inputs()));
  EXPECT_EQ(TableTexts(), before) << "no lead without the server on the cable";
  EXPECT_TRUE(routes().Journal().Empty());
  const std::vector<std::string> told = Told();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("passerelle 10.12.0.1 : RTNETLINK answers: Network is unreachable"), std::string::npos)
      << told[0];
  routes().OnRoutesChanged(std::chrono::steady_clock::now());
  EXPECT_TRUE(Told().empty()) << "once in the session";
}

// The lead the kernel refuses is said in its words, once a session however
// often the watcher tries again; the next session says it again. A lead
// refused because AOL's adapter is gone or down is the session's end coming,
// not a fault.
TEST_F(SessionRoutesTest, ALeadTheKernelRefusesIsSaidOnceASessionInItsWords) {
  for (const int adapterGone : {ENODEV, ENETDOWN}) {
    kernel().refuse = [&](const RouteWriteRequest& request) { return request.route.gateway == 0 ? adapterGone : 0; };
    EXPECT_FALSE(routes().ApplySessionUpPlan(Inputs()));
    EXPECT_TRUE(Told().empty()) << adapterGone;
    routes().ApplySessionDownPlan();
  }
  kernel().refuse = [](const RouteWriteRequest& request) { return request.route.gateway == 0 ? EPERM : 0; };
  EXPECT_FALSE(routes().ApplySessionUpPlan(Inputs()));
  EXPECT_EQ(Told(), std::vector<std::string>{WithReason(
                        kRouteRefusedText, kLow + " : RTNETLINK answers: Operation not permitted")})
      << "one notice for both halves";
  EXPECT_EQ(routes().Journal().Entries().routes.size(), 1u) << "the server's route alone went in";
  routes().OnRoutesChanged(std::chrono::steady_clock::now());
  EXPECT_NE(Requests().size(), 0u) << "tried again";
  EXPECT_TRUE(Told().empty());
  routes().ApplySessionDownPlan();
  EXPECT_FALSE(routes().ApplySessionUpPlan(Inputs()));
  EXPECT_EQ(Told().size(), 1u);
}

TEST_F(SessionRoutesTest, AVpnThatComesUpDuringTheSessionIsLedByLongerRoutes) {
  ASSERT_TRUE(routes().ApplySessionUpPlan(Inputs()));
  Requests();
  kernel().table.push_back(Row(0, 1, 0, kVpn, 0));
  kernel().table.push_back(Row(Ipv4Address(128, 0, 0, 0), 1, 0, kVpn, 0));
  routes().OnRoutesChanged(std::chrono::steady_clock::now());
  const std::vector<std::string> changes = Requests();
  ASSERT_EQ(changes.size(), 6u) << testing::PrintToString(changes);
  EXPECT_EQ(changes[0], "remove " + kLow);
  EXPECT_EQ(changes[1], "remove " + kHigh);
  EXPECT_EQ(changes[2], "add 0.0.0.0/2 dev 5 metric 1 src 10.200.0.5");
  routes().OnRoutesChanged(std::chrono::steady_clock::now());
  EXPECT_TRUE(Requests().empty()) << "its own changes' notifications change nothing";
}

TEST_F(SessionRoutesTest, ChangesThatLeaveTheLeadChangeNothing) {
  ASSERT_TRUE(routes().ApplySessionUpPlan(Inputs()));
  Requests();
  // A DHCP client puts its default route back, another metric; a route by hand.
  kernel().table.push_back(Row(0, 0, kGateway, kCable, 0, RTPROT_DHCP));
  kernel().table.push_back(Row(Ipv4Address(198, 51, 100, 0), 24, kGateway, kCable, 0, RTPROT_STATIC));
  routes().OnRoutesChanged(std::chrono::steady_clock::now());
  EXPECT_TRUE(Requests().empty());
}

TEST_F(SessionRoutesTest, ARouteTakenBackAgainAndAgainIsSetAFewTimesThenSaidOnceAndLeft) {
  ASSERT_TRUE(routes().ApplySessionUpPlan(Inputs()));
  Requests();
  const auto start = std::chrono::steady_clock::now();
  int readded = 0;
  for (int i = 0; i < 10; ++i) {
    // Someone flushes the cable's routes, the server's among them.
    std::erase_if(kernel().table, [](const RouteRow& r) { return r.prefixLength == 32; });
    routes().OnRoutesChanged(start + i * 2s);
    for (const std::string& change : Requests()) readded += change == "add " + kServerRoute;
  }
  EXPECT_EQ(readded, kRouteResetsPerMinute);
  EXPECT_EQ(Told(), std::vector<std::string>{kRoutesTakenBackText});
  // The next session may set them again.
  routes().ApplySessionDownPlan();
  ASSERT_TRUE(routes().ApplySessionUpPlan(Inputs()));
  std::erase_if(kernel().table, [](const RouteRow& r) { return r.prefixLength == 32; });
  Requests();
  routes().OnRoutesChanged(start + 10min);
  EXPECT_EQ(Requests(), std::vector<std::string>{"add " + kServerRoute});
}

TEST_F(SessionRoutesTest, AStartAfterACrashKeepsALiveSessionsRoutesAndTakesADeadOnes) {
  ASSERT_TRUE(routes().ApplySessionUpPlan(Inputs()));
  Restart();
  routes().RecoverAtStart();
  EXPECT_TRUE(Requests().empty()) << "its lead is still there: the session goes on";
  EXPECT_EQ(routes().Journal().Entries().routes.size(), 3u);
  // The new run recognises the session: nothing to add, the journal adopted.
  ASSERT_TRUE(routes().ApplySessionUpPlan(Inputs()));
  EXPECT_TRUE(Requests().empty());

  Restart();
  // AOL went meanwhile, and its adapter's routes with it.
  std::erase_if(kernel().table, [](const RouteRow& r) { return r.interfaceIndex == kAdapter; });
  routes().RecoverAtStart();
  EXPECT_EQ(Requests(), (std::vector<std::string>{"remove " + kLow, "remove " + kHigh, "remove " + kServerRoute}));
  EXPECT_EQ(TableTexts(), (std::vector<std::string>{RowText(CableNetwork()), RowText(CableDefault(100))}));
  EXPECT_TRUE(routes().Journal().Empty());
}

TEST_F(SessionRoutesTest, RoutesThatCannotBeTakenAwayStayInTheJournalAndAreSaid) {
  ASSERT_TRUE(routes().ApplySessionUpPlan(Inputs()));
  kernel().refuse = [](const RouteWriteRequest&) { return EPERM; };
  routes().ApplySessionDownPlan();
  EXPECT_EQ(routes().Journal().Entries().routes.size(), 3u);
  EXPECT_EQ(Told(), std::vector<std::string>{WithReason(kRoutesNotGivenBackText,
                                                        "RTNETLINK answers: Operation not permitted")});
  kernel().refuse = nullptr;
  routes().GiveRoutesBack();
  EXPECT_TRUE(routes().Journal().Empty());
}

TEST_F(SessionRoutesTest, GivingBackRepairsOnlyATableWithNoDefaultRoute) {
  routes().GiveRoutesBack();
  EXPECT_TRUE(Requests().empty()) << "the cable's default route is there";
  kernel().table = {CableNetwork()};
  routes_->gateway.Learn(Ipv4Address(10, 12, 0, 254));
  routes().GiveRoutesBack();
  EXPECT_EQ(Requests(), std::vector<std::string>{"add 0.0.0.0/0 via 10.12.0.254 metric 1"});
  EXPECT_TRUE(Told().empty());
  // A repair the kernel refuses is said, not taken for done.
  kernel().table = {CableNetwork()};
  kernel().refuse = [](const RouteWriteRequest&) { return ENETUNREACH; };
  routes().GiveRoutesBack();
  EXPECT_EQ(Told(), std::vector<std::string>{WithReason(
                        kRepairRefusedText, "passerelle 10.12.0.254 : RTNETLINK answers: Network is unreachable")});
}

TEST_F(SessionRoutesTest, TheCableGatewayIsTheCardsOwnDefaultRouteWhateverItsMetricOrPath) {
  RouteRow multipath = Row(0, 0, Ipv4Address(192, 168, 5, 1), kWifi, 0);
  multipath.nextHops = {{Ipv4Address(192, 168, 5, 1), kWifi, 0, 0}, {Ipv4Address(10, 12, 0, 7), kCable, 0, 0}};
  kernel().table = {CableNetwork(), Row(0, 0, Ipv4Address(192, 168, 5, 1), kWifi, 50), CableDefault(700)};
  EXPECT_EQ(routes().CableGatewayOf(kCable, 0), kGateway);
  kernel().table = {CableNetwork(), multipath};
  EXPECT_EQ(routes().CableGatewayOf(kCable, 0), Ipv4Address(10, 12, 0, 7));
  kernel().table = {CableNetwork()};
  EXPECT_EQ(routes().CableGatewayOf(kCable, Ipv4Address(10, 12, 0, 3)), Ipv4Address(10, 12, 0, 3))
      << "then the adapter choice's";
  EXPECT_EQ(routes().CableGatewayOf(kCable, 0), Ipv4Address(10, 12, 0, 7)) << "then the one learnt";
}

TEST_F(SessionRoutesTest, IPv6AndRulesAheadAreSaidOnceASession) {
  kernel().beyond.ipv6DefaultRoute = true;
  ASSERT_TRUE(routes().ApplySessionUpPlan(Inputs()));
  EXPECT_EQ(Told(), std::vector<std::string>{kIpv6Text});
  kernel().beyond.ruleAheadOfMainTable = true;
  routes().OnRoutesChanged(std::chrono::steady_clock::now());
  EXPECT_EQ(Told(), std::vector<std::string>{kRuleText});
  routes().OnRoutesChanged(std::chrono::steady_clock::now());
  EXPECT_TRUE(Told().empty());
  routes().ApplySessionDownPlan();
  ASSERT_TRUE(routes().ApplySessionUpPlan(Inputs()));
  EXPECT_EQ(Told(), (std::vector<std::string>{kIpv6Text, kRuleText})) << "a new session, said again";
}

TEST(RouteJournalText, ReadsBackWhatItWroteAndDropsWhatItCannotName) {
  RouteJournalEntries entries;
  entries.adapterInterface = 5;
  entries.routes = {{kServer, 32, kGateway, 2, 1, 0}, {0, 1, 0, 5, 1, kAdapterAddress}};
  EXPECT_EQ(ParseJournal(JournalText(entries)), entries);
  const std::string damaged = "adapter 5\nroute 192.0.2.10/33 10.12.0.1 2 1 0.0.0.0\nroute 1.2.3.4/32 x 2 1 0.0.0.0\n"
                              "route 0.0.0.0/1 0.0.0.0 5 1 10.200.0.5 extra\nnonsense\n" +
                              JournalText(entries).substr(JournalText(entries).find("route"));
  EXPECT_EQ(ParseJournal(damaged), entries);
}

}  // namespace
