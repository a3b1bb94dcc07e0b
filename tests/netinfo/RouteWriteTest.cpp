// Route writes, as the requests the agent receives.

#include <gtest/gtest.h>

#include "netinfo/Ipv4.h"
#include "netinfo/RoutePlans.h"
#include "netinfo/RouteWrite.h"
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

const uint32_t kGateway = Ipv4Address(10, 12, 0, 1);

TEST(CardGateway, ComesFromTheSelectedCardsRecord) {
  InterfaceEntry interfaces[2] = {};
  interfaces[1].address.defaultGateway = kGateway;
  EXPECT_EQ(CardGatewayOf(interfaces, 2, 1), kGateway);
  EXPECT_EQ(CardGatewayOf(interfaces, 2, 0), 0u);
  EXPECT_EQ(CardGatewayOf(interfaces, 2, 2), 0u);
  EXPECT_EQ(CardGatewayOf(interfaces, 2, -1), 0u);
}

}  // namespace
