// Opening and closing the agent, bindings, and a layer without an agent.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "netinfo/AddressTable.h"
#include "netinfo/InterfaceTable.h"
#include "netinfo/Ipv4.h"
#include "netinfo/MibAgent.h"
#include "netinfo/RoutePlans.h"
#include "netinfo/RouteTable.h"
#include "netinfo/RouteWrite.h"
#include "netinfo/TcpConnections.h"
#include "tests/netinfo/ScriptedFixture.h"

namespace {

std::vector<ScriptedCell> OneInterface() {
  return {Number(Join(kIfEntry, {1, 1}), 1), Text(Join(kIfEntry, {2, 1}), "eth0"), Number(kIpForwarding, 2)};
}

TEST_F(ScriptedAgentTest, FailedInitialisationStillLeavesTheAgentQueried) {
  agent->initResult = false;
  Open(OneInterface());
  EXPECT_EQ(agent->initCalls, 1);
  EXPECT_EQ(MibCountInterfaces(), 1);
  EXPECT_GT(agent->queries, 0);
}

TEST_F(ScriptedAgentTest, OpenUsesTheBuiltInMemoryAndUptime) {
  Open(OneInterface());
  ASSERT_NE(mibAgent.snmpUtilMemAlloc, nullptr);
  ASSERT_NE(mibAgent.snmpUtilMemFree, nullptr);
  ASSERT_NE(mibAgent.snmpSvcGetUptime, nullptr);
  auto* bytes = static_cast<uint8_t*>(mibAgent.snmpUtilMemAlloc(16));
  ASSERT_NE(bytes, nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(bytes[i], 0) << "allocation is zero-filled";
  mibAgent.snmpUtilMemFree(bytes);
  EXPECT_EQ(MibClose(), 1);
  EXPECT_EQ(mibAgent.snmpExtensionQuery, nullptr);
  EXPECT_EQ(MibCountInterfaces(), 0) << "closed: nothing is sent";
}

TEST(MibBinding, InitNameTakesACopy) {
  uint32_t ids[] = {1, 3, 6, 1};
  SnmpVarBind b{};
  ASSERT_TRUE(MibInitName(&b.name, 4, ids));
  ids[3] = 99;
  ASSERT_EQ(b.name.idLength, 4u);
  EXPECT_EQ(b.name.ids[3], 1u);
  MibFreeBinding(&b);
  EXPECT_EQ(b.name.ids, nullptr);
}

TEST(MibBinding, FreeReleasesOnlyWhatTheValueOwns) {
  // A static address value (dynamic flag clear): freeing it would crash.
  static uint8_t address[4] = {10, 0, 0, 1};
  SnmpVarBind b{};
  uint32_t ids[] = {1, 3};
  ASSERT_TRUE(MibInitName(&b.name, 2, ids));
  b.value.asnType = kAsnIpAddress;
  b.value.asnValue.string = {address, 4, 0};
  MibFreeBinding(&b);
  EXPECT_EQ(b.value.asnValue.string.stream, address);

  // A dynamic one goes with the binding.
  ASSERT_TRUE(MibInitName(&b.name, 2, ids));
  b.value.asnValue.string = {static_cast<uint8_t*>(MibAlloc(4)), 4, 1};
  MibFreeBinding(&b);
  EXPECT_EQ(b.value.asnValue.string.stream, nullptr);
}

// Every operation fails as documented, and nothing crashes.
void ExpectEverythingFails() {
  EXPECT_EQ(MibCountInterfaces(), 0);
  InterfaceEntry interfaces[2] = {};
  interfaces[0].interfaceIndex = 7;
  interfaces[0].address.address = Ipv4Address(1, 2, 3, 4);
  EXPECT_EQ(MibReadInterfaces(interfaces, 2), 0);
  EXPECT_EQ(MibReadAddresses(interfaces, 2), 0);
  EXPECT_EQ(MibFindDefaultGateway(interfaces, 2), 0);
  EXPECT_EQ(interfaces[0].interfaceIndex, 7);
  EXPECT_EQ(interfaces[0].address.address, Ipv4Address(1, 2, 3, 4));
  EXPECT_EQ(MibWalkRouteColumn(1, nullptr, nullptr), 0);
  TcpConnectionList list;
  EXPECT_EQ(MibReadTcpConnections(&list), 0);
  EXPECT_TRUE(list.Empty());
  EXPECT_EQ(MibAddRoute(0, 0, Ipv4Address(10, 0, 0, 1)), 0);
  EXPECT_EQ(MibDeleteRoute(0), 0);
  // The plans skip every change.
  const RoutePlanOptions options;
  ApplySessionUpPlan(Ipv4Address(64, 12, 1, 1), Ipv4Address(10, 0, 0, 1), Ipv4Address(172, 20, 1, 2), options);
  ApplySessionDownPlan(Ipv4Address(64, 12, 1, 1), Ipv4Address(10, 0, 0, 1), options);
  ApplyNewCardPlan(Ipv4Address(64, 12, 1, 1), Ipv4Address(10, 0, 0, 1), Ipv4Address(172, 20, 1, 2), options);
  ApplyResetPlan(kBuiltInGateway, options);
  ApplyKillAolPlan(kBuiltInGateway);
  ApplyEndOfUserSessionPlan(kBuiltInGateway);
}

TEST(MibWithoutAgent, MissingFileFailsEveryOperation) {
  setenv(kMibAgentVariable, "/nonexistent/orvandile-mib.so", 1);
  EXPECT_EQ(MibOpen(), 0);
  ExpectEverythingFails();
  EXPECT_EQ(MibClose(), 1);
  unsetenv(kMibAgentVariable);
}

TEST(MibWithoutAgent, ModuleWithoutEntryPointsFailsEveryOperation) {
  setenv(kMibAgentVariable, EMPTY_MODULE_PATH, 1);
  EXPECT_EQ(MibOpen(), 0);
  ExpectEverythingFails();
  EXPECT_EQ(MibClose(), 1);
  unsetenv(kMibAgentVariable);
}

TEST(MibWithoutAgent, AgentIsLookedForBesideTheProgram) {
  unsetenv(kMibAgentVariable);
  const std::string path = MibAgentPath();
  EXPECT_EQ(path.substr(path.rfind('/') + 1), kMibAgentFileName);
  setenv(kMibAgentVariable, "/x/y.so", 1);
  EXPECT_EQ(MibAgentPath(), "/x/y.so");
  unsetenv(kMibAgentVariable);
}

}  // namespace
