// Route writes and route plans, as the requests the agent receives.

#include <gtest/gtest.h>

#include <functional>

#include "netinfo/Ipv4.h"
#include "netinfo/RoutePlans.h"
#include "netinfo/RouteWrite.h"
#include "netinfo/testing/RouteChanges.h"
#include "tests/netinfo/ScriptedFixture.h"

namespace {

TEST_F(ScriptedAgentTest, AddRouteSendsSixBindingsNamedByTheDestination) {
  Open({});
  ASSERT_EQ(MibAddRoute(mib, Ipv4Address(1, 2, 3, 4), Ipv4Address(255, 255, 255, 255), Ipv4Address(10, 12, 0, 1)), 1);
  ASSERT_EQ(agent->requests.size(), 1u);
  const auto& r = agent->requests[0];
  EXPECT_EQ(r.type, kSnmpSet);
  ASSERT_EQ(r.bindings.size(), 6u);
  const uint32_t columns[6] = {1, 11, 7, 8, 3, 4};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(r.bindings[i].name, Join(kIpRouteEntry, {columns[i], 1, 2, 3, 4}));
  }
  EXPECT_EQ(r.bindings[0].tag, kAsnIpAddress);
  EXPECT_EQ(r.bindings[0].bytes, std::string("\x01\x02\x03\x04"));
  EXPECT_TRUE(r.bindings[0].dynamic);
  EXPECT_EQ(r.bindings[1].bytes, std::string("\xFF\xFF\xFF\xFF"));
  EXPECT_EQ(r.bindings[2].bytes, std::string("\x0A\x0C\x00\x01", 4));
  EXPECT_EQ(r.bindings[3].tag, kAsnInteger);
  EXPECT_EQ(r.bindings[3].number, 3u);
  EXPECT_EQ(r.bindings[4].number, 1u);
  EXPECT_EQ(r.bindings[5].number, 0u);

  agent->setResult = false;
  EXPECT_EQ(MibAddRoute(mib, 0, 0, Ipv4Address(10, 12, 0, 1)), 0);
}

TEST_F(ScriptedAgentTest, DeleteRouteReadsTheTypeThenSetsItInvalid) {
  Open({Number(Join(kIpRouteEntry, {8, 64, 12, 1, 1}), 4)});
  ASSERT_EQ(MibDeleteRoute(mib, Ipv4Address(64, 12, 1, 1)), 1);
  ASSERT_EQ(agent->requests.size(), 2u);
  EXPECT_EQ(agent->requests[0].type, kSnmpGet);
  EXPECT_EQ(agent->requests[0].bindings[0].name, Join(kIpRouteEntry, {8, 64, 12, 1, 1}));
  EXPECT_EQ(agent->requests[1].type, kSnmpSet);
  EXPECT_EQ(agent->requests[1].bindings[0].tag, kAsnInteger);
  EXPECT_EQ(agent->requests[1].bindings[0].number, 2u);

  agent->requests.clear();
  EXPECT_EQ(MibDeleteRoute(mib, Ipv4Address(5, 5, 5, 5)), 0) << "no such row: the GET fails";
  EXPECT_EQ(agent->requests.size(), 1u) << "and nothing is set";
}

const uint32_t kServer = Ipv4Address(64, 12, 1, 1);
const uint32_t kGateway = Ipv4Address(10, 12, 0, 1);
const uint32_t kClient = Ipv4Address(172, 20, 1, 2);

struct PlanCase {
  const char* what;
  std::function<void()> apply;
  std::vector<std::string> changes;
};

TEST_F(ScriptedAgentTest, RoutePlansMakeTheirChangesInOrder) {
  const RoutePlanOptions plain;
  RoutePlanOptions local;
  local.routeLocal = 1;
  RoutePlanOptions rtc;
  rtc.rtc = 1;
  const std::vector<PlanCase> cases = {
      {"session up", [&] { ApplySessionUpPlan(mib, kServer, kGateway, kClient, plain); },
       {"add 64.12.1.1/255.255.255.255 via 10.12.0.1", "delete 0.0.0.0", "add 0.0.0.0/0.0.0.0 via 172.20.1.2"}},
      {"session up, RouteLocal", [&] { ApplySessionUpPlan(mib, kServer, kGateway, kClient, local); },
       {"add 64.12.1.1/255.255.255.255 via 10.12.0.1", "add 193.0.0.0/255.255.0.0 via 10.12.0.1",
        "add 10.12.0.0/255.255.0.0 via 10.12.0.1", "delete 0.0.0.0", "add 0.0.0.0/0.0.0.0 via 172.20.1.2"}},
      {"session up, no server known", [&] { ApplySessionUpPlan(mib, 0, kGateway, kClient, plain); },
       {"delete 0.0.0.0", "add 0.0.0.0/0.0.0.0 via 172.20.1.2"}},
      {"session up, RTC", [&] { ApplySessionUpPlan(mib, kServer, kGateway, kClient, rtc); }, {}},
      {"session down", [&] { ApplySessionDownPlan(mib, kServer, kGateway, plain); },
       {"delete 64.12.1.1", "delete 0.0.0.0", "add 0.0.0.0/0.0.0.0 via 10.12.0.1"}},
      {"session down, RTC", [&] { ApplySessionDownPlan(mib, kServer, kGateway, rtc); }, {}},
      {"new card", [&] { ApplyNewCardPlan(mib, kServer, Ipv4Address(192, 168, 5, 1), kClient, plain); },
       {"delete 64.12.1.1", "delete 0.0.0.0", "add 64.12.1.1/255.255.255.255 via 192.168.5.1", "delete 0.0.0.0",
        "add 0.0.0.0/0.0.0.0 via 172.20.1.2"}},
      {"reset", [&] { ApplyResetPlan(mib, kBuiltInGateway, plain); },
       {"delete 0.0.0.0", "add 0.0.0.0/0.0.0.0 via 10.12.0.1"}},
      {"reset, RTC", [&] { ApplyResetPlan(mib, kBuiltInGateway, rtc); }, {}},
      {"kill AOL", [&] { ApplyKillAolPlan(mib, kBuiltInGateway); },
       {"delete 0.0.0.0", "add 0.0.0.0/0.0.0.0 via 10.12.0.1"}},
      {"end of the user's session", [&] { ApplyEndOfUserSessionPlan(mib, kBuiltInGateway); },
       {"delete 0.0.0.0", "add 0.0.0.0/0.0.0.0 via 10.12.0.1"}},
  };
  Open({});
  agent->answerAnyGet = true;
  for (const auto& c : cases) {
    agent->requests.clear();
    c.apply();
    EXPECT_EQ(RouteChangesOf(agent->requests), c.changes) << c.what;
  }
}

TEST_F(ScriptedAgentTest, PlanGoesOnAfterAFailedChange) {
  Open({});
  agent->answerAnyGet = true;
  agent->setResult = false;
  ApplySessionUpPlan(mib, kServer, kGateway, kClient, RoutePlanOptions{});
  EXPECT_EQ(RouteChangesOf(agent->requests).size(), 3u);
}

TEST(CardGateway, ComesFromTheSelectedCardsRecord) {
  InterfaceEntry interfaces[2] = {};
  interfaces[1].address.defaultGateway = kGateway;
  EXPECT_EQ(CardGatewayOf(interfaces, 2, 1), kGateway);
  EXPECT_EQ(CardGatewayOf(interfaces, 2, 0), 0u);
  EXPECT_EQ(CardGatewayOf(interfaces, 2, 2), 0u);
  EXPECT_EQ(CardGatewayOf(interfaces, 2, -1), 0u);
}

}  // namespace
