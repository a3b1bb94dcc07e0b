// Opening and closing the agent, bindings, and a layer without an agent.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "netinfo/AddressTable.h"
#include "netinfo/InterfaceTable.h"
#include "netinfo/Ipv4.h"
#include "netinfo/MibAgent.h"
#include "netinfo/RoutePlans.h"
#include "netinfo/RouteTable.h"
#include "netinfo/RouteWrite.h"
#include "netinfo/TcpConnections.h"
#include "netinfo/testing/ScriptedAgentModule.h"
#include "tests/netinfo/ScriptedFixture.h"

namespace {

// The scripted agent as a module, loaded as the program loads its agent.
class ScriptedModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(module_.Open(&why)) << why;
    agent = module_.State();
  }
  void TearDown() override { MibClose(mib); }
  // Opens the layer on the module with these objects.
  void Open(std::vector<ScriptedCell> objects) {
    agent->objects = std::move(objects);
    ASSERT_EQ(MibOpen(mib, ScriptedAgentModule::Path()), agent->initResult ? 1 : 0);
    agent->requests.clear();
    agent->queries = 0;
  }

  MibAgent mib;
  ScriptedAgentState* agent = nullptr;

 private:
  ScriptedAgentModule module_;
};

std::vector<ScriptedCell> OneInterface() {
  return {Number(Join(kIfEntry, {1, 1}), 1), Text(Join(kIfEntry, {2, 1}), "eth0"), Number(kIpForwarding, 2)};
}

TEST_F(ScriptedModuleTest, FailedInitialisationStillLeavesTheAgentQueried) {
  agent->initResult = false;
  Open(OneInterface());
  EXPECT_EQ(agent->initCalls, 1);
  EXPECT_EQ(MibCountInterfaces(mib), 1);
  EXPECT_GT(agent->queries, 0);
}

TEST_F(ScriptedModuleTest, OpenUsesTheBuiltInMemoryAndUptime) {
  Open(OneInterface());
  ASSERT_NE(mib.snmpUtilMemAlloc, nullptr);
  ASSERT_NE(mib.snmpUtilMemFree, nullptr);
  ASSERT_NE(mib.snmpSvcGetUptime, nullptr);
  auto* bytes = static_cast<uint8_t*>(mib.snmpUtilMemAlloc(16));
  ASSERT_NE(bytes, nullptr);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(bytes[i], 0) << "allocation is zero-filled";
  mib.snmpUtilMemFree(bytes);
  EXPECT_EQ(MibClose(mib), 1);
  EXPECT_EQ(mib.snmpExtensionQuery, nullptr);
  EXPECT_EQ(MibCountInterfaces(mib), 0) << "closed: nothing is sent";
}

// Two agents of one process are two: closing one leaves the other open.
TEST_F(ScriptedModuleTest, EachAgentIsItsOwn) {
  Open(OneInterface());
  MibAgent other;
  ASSERT_EQ(MibOpen(other, ScriptedAgentModule::Path()), 1);
  EXPECT_EQ(MibClose(other), 1);
  EXPECT_EQ(MibCountInterfaces(other), 0);
  EXPECT_EQ(MibCountInterfaces(mib), 1);
}

TEST(MibBinding, InitNameTakesACopy) {
  uint32_t ids[] = {1, 3, 6, 1};
  SnmpVarBind b{};
  MibAgent mib;
  ASSERT_TRUE(MibInitName(mib, &b.name, 4, ids));
  ids[3] = 99;
  ASSERT_EQ(b.name.idLength, 4u);
  EXPECT_EQ(b.name.ids[3], 1u);
  MibFreeBinding(mib, &b);
  EXPECT_EQ(b.name.ids, nullptr);
}

TEST(MibBinding, FreeReleasesOnlyWhatTheValueOwns) {
  // A static address value (dynamic flag clear): freeing it would crash.
  static uint8_t address[4] = {10, 0, 0, 1};
  SnmpVarBind b{};
  uint32_t ids[] = {1, 3};
  MibAgent mib;
  ASSERT_TRUE(MibInitName(mib, &b.name, 2, ids));
  b.value.asnType = kAsnIpAddress;
  b.value.asnValue.string = {address, 4, 0};
  MibFreeBinding(mib, &b);
  EXPECT_EQ(b.value.asnValue.string.stream, address);

  // A dynamic one goes with the binding.
  ASSERT_TRUE(MibInitName(mib, &b.name, 2, ids));
  b.value.asnValue.string = {static_cast<uint8_t*>(mib.Alloc(4)), 4, 1};
  MibFreeBinding(mib, &b);
  EXPECT_EQ(b.value.asnValue.string.stream, nullptr);
}

// Every operation fails as documented, and nothing crashes.
void ExpectEverythingFails(MibAgent& mib) {
  EXPECT_EQ(MibCountInterfaces(mib), 0);
  InterfaceEntry interfaces[2] = {};
  interfaces[0].interfaceIndex = 7;
  interfaces[0].address.address = Ipv4Address(1, 2, 3, 4);
  EXPECT_EQ(MibReadInterfaces(mib, interfaces, 2), 0);
  EXPECT_EQ(MibReadAddresses(mib, interfaces, 2), 0);
  EXPECT_EQ(MibFindDefaultGateway(mib, interfaces, 2), 0);
  EXPECT_EQ(interfaces[0].interfaceIndex, 7);
  EXPECT_EQ(interfaces[0].address.address, Ipv4Address(1, 2, 3, 4));
  EXPECT_EQ(MibWalkRouteColumn(mib, 1, nullptr, nullptr), 0);
  TcpConnectionList list;
  EXPECT_EQ(MibReadTcpConnections(mib, &list), 0);
  EXPECT_TRUE(list.Empty());
  EXPECT_EQ(MibAddRoute(mib, 0, 0, Ipv4Address(10, 0, 0, 1)), 0);
  EXPECT_EQ(MibDeleteRoute(mib, 0), 0);
}

TEST(MibWithoutAgent, MissingFileFailsEveryOperation) {
  MibAgent mib;
  EXPECT_EQ(MibOpen(mib, "/nonexistent/orvandile-mib.so"), 0);
  ExpectEverythingFails(mib);
  EXPECT_EQ(MibClose(mib), 1);
}

TEST(MibWithoutAgent, ModuleWithoutEntryPointsFailsEveryOperation) {
  MibAgent mib;
  EXPECT_EQ(MibOpen(mib, EMPTY_MODULE_PATH), 0);
  ExpectEverythingFails(mib);
  EXPECT_EQ(MibClose(mib), 1);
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
