// The walk rules of the table readers, against answers the kernel cannot give.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "netinfo/AddressTable.h"
#include "netinfo/InterfaceTable.h"
#include "netinfo/Ipv4.h"
#include "netinfo/PhysicalAddress.h"
#include "netinfo/RouteTable.h"
#include "netinfo/TcpConnections.h"
#include "tests/netinfo/ScriptedFixture.h"

namespace {

struct FakeInterface {
  uint32_t index;
  std::string description;
  std::string physical;
};

// All 22 columns; number columns hold index * 100 + column.
std::vector<ScriptedCell> InterfaceTable(const std::vector<FakeInterface>& rows) {
  std::vector<ScriptedCell> cells;
  for (const auto& r : rows) {
    for (uint32_t c = 1; c <= 22; ++c) {
      const MibName name = Join(kIfEntry, {c, r.index});
      if (c == 1) {
        cells.push_back(Number(name, r.index));
      } else if (c == 2) {
        cells.push_back(Text(name, r.description));
      } else if (c == 6) {
        cells.push_back(Text(name, r.physical));
      } else {
        cells.push_back(Number(name, r.index * 100 + c, c >= 10 ? 0x41 : 0x02));
      }
    }
  }
  return cells;
}

std::vector<ScriptedCell> WithEnd(std::vector<ScriptedCell> cells) {
  cells.push_back(Number(kIpForwarding, 2));
  cells.push_back(Number(kUdpInDatagrams, 5, 0x41));
  return cells;
}

TEST_F(ScriptedAgentTest, InterfaceReadStoresEveryColumn) {
  const std::string longName(300, 'x');
  // A non-ifEntry object of ten sub-identifiers after ifTable is stepped over.
  auto cells = WithEnd(InterfaceTable({{1, "lo", ""}, {2, longName, std::string("\x00\x50\xBA\x12\x34\x56", 6)}}));
  cells.push_back(Number({1, 3, 6, 1, 2, 1, 2, 3, 1, 1}, 9));
  Open(cells);
  ASSERT_EQ(MibCountInterfaces(mib), 2);

  std::vector<InterfaceEntry> interfaces(2);
  std::memset(interfaces[0].physicalAddress, 0xEE, kPhysicalAddressSize);
  ASSERT_EQ(MibReadInterfaces(mib, interfaces.data(), 2), 1);
  EXPECT_EQ(interfaces[0].interfaceIndex, 1);
  EXPECT_STREQ(interfaces[0].description, "lo");
  EXPECT_EQ(std::vector<uint8_t>(interfaces[0].physicalAddress, interfaces[0].physicalAddress + 8),
            std::vector<uint8_t>(8, 0)) << "an empty address leaves the field zero";
  EXPECT_EQ(std::strlen(interfaces[1].description), 255u);
  EXPECT_EQ(std::string(interfaces[1].description), longName.substr(0, 255));
  const uint8_t expected[8] = {0x00, 0x50, 0xBA, 0x12, 0x34, 0x56, 0, 0};
  EXPECT_EQ(std::memcmp(interfaces[1].physicalAddress, expected, 8), 0);
  EXPECT_EQ(interfaces[1].type, 203);
  EXPECT_EQ(interfaces[1].mtu, 204);
  EXPECT_EQ(interfaces[1].speed, 205u);
  EXPECT_EQ(interfaces[1].adminStatus, 207);
  EXPECT_EQ(interfaces[1].operStatus, 208);
  EXPECT_EQ(interfaces[1].lastChange, 209u);
  EXPECT_EQ(interfaces[1].octetsIn, 210u);
  EXPECT_EQ(interfaces[1].unknownProtosIn, 215u);
  EXPECT_EQ(interfaces[1].octetsOut, 216u);
  EXPECT_EQ(interfaces[1].ucastPktsOut, 217u);
  EXPECT_EQ(interfaces[1].outQueueLength, 221u);
  // 44 cells, the stepped-over object, and the name that ends the walk.
  EXPECT_EQ(agent->queries, 3 + 46);
}

TEST_F(ScriptedAgentTest, RefreshRewritesOnlyTheMibColumns) {
  Open(WithEnd(InterfaceTable({{1, "lo", ""}, {2, "eth0", "\x02\x00\x00\x00\x00\x01"}})));
  std::vector<InterfaceEntry> interfaces(2);
  ASSERT_EQ(MibReadInterfaces(mib, interfaces.data(), 2), 1);
  interfaces[1].previousOctetsIn = 11;
  interfaces[1].previousOctetsOut = 12;
  interfaces[1].address.address = Ipv4Address(10, 0, 0, 5);
  interfaces[1].address.defaultGateway = Ipv4Address(10, 0, 0, 1);
  interfaces[1].octetsIn = 0;
  ASSERT_EQ(MibReadInterfaces(mib, interfaces.data(), 2), 1);
  EXPECT_EQ(interfaces[1].octetsIn, 210u);
  EXPECT_EQ(interfaces[1].previousOctetsIn, 11u);
  EXPECT_EQ(interfaces[1].previousOctetsOut, 12u);
  EXPECT_EQ(interfaces[1].address.address, Ipv4Address(10, 0, 0, 5));
  EXPECT_EQ(interfaces[1].address.defaultGateway, Ipv4Address(10, 0, 0, 1));
}

TEST_F(ScriptedAgentTest, RowsBeyondTheCapacityAreNotStored) {
  Open(WithEnd(InterfaceTable({{1, "lo", ""}, {2, "eth0", ""}, {3, "eth1", ""}})));
  std::vector<InterfaceEntry> interfaces(3);
  interfaces[2].interfaceIndex = 42;
  ASSERT_EQ(MibReadInterfaces(mib, interfaces.data(), 2), 1);
  EXPECT_EQ(interfaces[1].interfaceIndex, 2);
  EXPECT_EQ(interfaces[2].interfaceIndex, 42);
}

TEST_F(ScriptedAgentTest, QueryFailingInTheMiddleOfAWalk) {
  Open(WithEnd(InterfaceTable({{1, "lo", ""}, {2, "eth0", ""}})));
  agent->failAtQuery = 1;
  EXPECT_EQ(MibCountInterfaces(mib), 0) << "not the rows counted so far";

  agent->queries = 0;
  agent->failAtQuery = 3;  // after column 1, in column 2
  std::vector<InterfaceEntry> interfaces(2);
  EXPECT_EQ(MibReadInterfaces(mib, interfaces.data(), 2), 0);
  EXPECT_EQ(interfaces[1].interfaceIndex, 2) << "records already written keep their values";
  EXPECT_STREQ(interfaces[1].description, "");
}

std::vector<InterfaceEntry> ThreeInterfaces() {
  std::vector<InterfaceEntry> interfaces(3);
  for (int i = 0; i < 3; ++i) {
    interfaces[i].interfaceIndex = i + 1;
    interfaces[i].address.address = Ipv4Address(9, 9, 9, static_cast<uint8_t>(i));
    interfaces[i].address.defaultGateway = Ipv4Address(9, 9, 9, 254);
  }
  return interfaces;
}

std::vector<ScriptedCell> AddressRows(const std::vector<std::pair<std::array<uint8_t, 4>, uint32_t>>& rows) {
  std::vector<ScriptedCell> cells;
  for (const auto& [a, ifIndex] : rows) {
    const auto row = [&](uint32_t c) { return Join(kIpAddrEntry, {c, a[0], a[1], a[2], a[3]}); };
    cells.push_back(Address(row(1), a[0], a[1], a[2], a[3]));
    cells.push_back(Number(row(2), ifIndex));
    cells.push_back(Address(row(3), 255, 255, 255, 0));
    cells.push_back(Number(row(4), 1));
    cells.push_back(Number(row(5), 65535));
  }
  // The next table ends the walk, with an address value the agent keeps
  // (dynamic flag clear): releasing the binding must leave it alone.
  ScriptedCell end = Address(Join(kIpRouteEntry, {1, 0, 0, 0, 0}), 0, 0, 0, 0);
  end.dynamic = false;
  cells.push_back(end);
  return cells;
}

TEST_F(ScriptedAgentTest, AddressesGoToTheirInterfaces) {
  // Five addresses, three interfaces: the last two rows are dropped;
  // interface 2 has two addresses and keeps the last one.
  Open(AddressRows({{{10, 0, 0, 1}, 2}, {{10, 0, 0, 2}, 2}, {{127, 0, 0, 1}, 1},
                    {{192, 168, 9, 9}, 3}, {{200, 0, 0, 1}, 3}}));
  auto interfaces = ThreeInterfaces();
  ASSERT_EQ(MibReadAddresses(mib, interfaces.data(), 3), 1);
  EXPECT_EQ(interfaces[1].address.address, Ipv4Address(10, 0, 0, 2));
  EXPECT_EQ(interfaces[1].address.present, 1);
  EXPECT_EQ(interfaces[1].address.interfaceIndex, 2);
  EXPECT_EQ(interfaces[1].address.netMask, Ipv4Address(255, 255, 255, 0));
  EXPECT_EQ(interfaces[1].address.broadcastBit, 1);
  EXPECT_EQ(interfaces[1].address.largestReassembly, 65535);
  EXPECT_EQ(interfaces[1].address.defaultGateway, 0u) << "a copied part has its gateway cleared";
  EXPECT_EQ(interfaces[0].address.address, Ipv4Address(127, 0, 0, 1));
  EXPECT_EQ(interfaces[2].address.address, Ipv4Address(9, 9, 9, 2)) << "rows past the count are not stored";
  EXPECT_EQ(interfaces[2].address.defaultGateway, Ipv4Address(9, 9, 9, 254));
}

TEST_F(ScriptedAgentTest, AddressReadFailingWritesNothing) {
  Open(AddressRows({{{10, 0, 0, 1}, 2}, {{127, 0, 0, 1}, 1}}));
  agent->failAtQuery = 6;
  auto interfaces = ThreeInterfaces();
  EXPECT_EQ(MibReadAddresses(mib, interfaces.data(), 3), 0);
  EXPECT_EQ(interfaces[1].address.address, Ipv4Address(9, 9, 9, 1));
}

std::vector<ScriptedCell> RouteRows(const std::vector<std::tuple<std::array<uint8_t, 4>, uint32_t, std::array<uint8_t, 4>>>& rows) {
  std::vector<ScriptedCell> cells;
  for (const auto& [d, ifIndex, hop] : rows) {
    const auto row = [&](uint32_t c) { return Join(kIpRouteEntry, {c, d[0], d[1], d[2], d[3]}); };
    cells.push_back(Address(row(1), d[0], d[1], d[2], d[3]));
    cells.push_back(Number(row(2), ifIndex));
    cells.push_back(Number(row(3), 1));
    cells.push_back(Address(row(7), hop[0], hop[1], hop[2], hop[3]));
    cells.push_back(Number(row(8), 4));
  }
  cells.push_back(Number({1, 3, 6, 1, 2, 1, 4, 23, 0}, 0));
  return cells;
}

TEST_F(ScriptedAgentTest, DefaultGatewayLandsOnItsInterface) {
  Open(RouteRows({{{0, 0, 0, 0}, 2, {10, 0, 0, 254}}, {{10, 0, 0, 0}, 2, {10, 0, 0, 1}},
                  {{127, 0, 0, 0}, 1, {127, 0, 0, 1}}}));
  auto interfaces = ThreeInterfaces();
  for (auto& i : interfaces) i.address.defaultGateway = 0;
  ASSERT_EQ(MibFindDefaultGateway(mib, interfaces.data(), 3), 1);
  EXPECT_EQ(interfaces[1].address.defaultGateway, Ipv4Address(10, 0, 0, 254));
  EXPECT_EQ(interfaces[0].address.defaultGateway, 0u);
}

TEST_F(ScriptedAgentTest, DefaultRouteOnAnUnknownInterfaceWritesNothing) {
  Open(RouteRows({{{0, 0, 0, 0}, 7, {10, 0, 0, 254}}, {{10, 0, 0, 0}, 2, {10, 0, 0, 1}}}));
  auto interfaces = ThreeInterfaces();
  EXPECT_EQ(MibFindDefaultGateway(mib, interfaces.data(), 3), 1);
  for (const auto& i : interfaces) EXPECT_EQ(i.address.defaultGateway, Ipv4Address(9, 9, 9, 254));
}

TEST_F(ScriptedAgentTest, NoDefaultRoute) {
  Open(RouteRows({{{10, 0, 0, 0}, 2, {10, 0, 0, 1}}}));
  auto interfaces = ThreeInterfaces();
  EXPECT_EQ(MibFindDefaultGateway(mib, interfaces.data(), 3), 0);
  EXPECT_EQ(interfaces[1].address.defaultGateway, Ipv4Address(9, 9, 9, 254));
}

TEST_F(ScriptedAgentTest, RouteColumnWalkStopsWhereTheCallbackSays) {
  Open(RouteRows({{{0, 0, 0, 0}, 2, {10, 0, 0, 254}}, {{10, 0, 0, 0}, 2, {10, 0, 0, 1}}}));
  struct Seen { std::vector<int> rows; } seen;
  auto record = [](int row, const SnmpVarBind*, void* context) {
    static_cast<Seen*>(context)->rows.push_back(row);
    return row == 1 ? 1 : 0;
  };
  EXPECT_EQ(MibWalkRouteColumn(mib, 2, &seen, record), 1);
  EXPECT_EQ(seen.rows, (std::vector<int>{0, 1}));
  EXPECT_EQ(MibWalkRouteColumn(mib, 2, nullptr, nullptr), 1);
}

ScriptedCell TcpCell(uint32_t column, std::array<uint8_t, 4> local, uint32_t lport, std::array<uint8_t, 4> remote,
                     uint32_t rport) {
  const MibName name = Join(kTcpConnEntry, {column, local[0], local[1], local[2], local[3], lport, remote[0],
                                         remote[1], remote[2], remote[3], rport});
  switch (column) {
    case 1: return Number(name, 5);
    case 2: return Address(name, local[0], local[1], local[2], local[3]);
    case 3: return Number(name, lport);
    case 4: return Address(name, remote[0], remote[1], remote[2], remote[3]);
    default: return Number(name, rport);
  }
}

std::vector<ScriptedCell> TcpRows(const std::vector<std::tuple<std::array<uint8_t, 4>, uint32_t, std::array<uint8_t, 4>, uint32_t>>& rows) {
  std::vector<ScriptedCell> cells;
  for (const auto& [l, lp, r, rp] : rows) {
    for (uint32_t c = 1; c <= 5; ++c) cells.push_back(TcpCell(c, l, lp, r, rp));
  }
  cells.push_back(Number(kUdpInDatagrams, 1, 0x41));
  return cells;
}

std::vector<std::vector<uint32_t>> Listed(TcpConnectionList& list) {
  std::vector<std::vector<uint32_t>> out;
  for (TcpConnection* n = list.First(); n != list.End(); n = n->next) {
    EXPECT_EQ(n->next->previous, n);
    out.push_back({static_cast<uint32_t>(n->state), n->localAddress, n->localPort, n->remoteAddress, n->remotePort});
  }
  return out;
}

TEST_F(ScriptedAgentTest, TcpConnectionsInRowOrder) {
  Open(TcpRows({{{10, 0, 0, 5}, 40000, {64, 12, 1, 1}, 5190}, {{10, 0, 0, 5}, 40001, {64, 12, 1, 2}, 80}}));
  TcpConnectionList list;
  ASSERT_EQ(MibReadTcpConnections(mib, &list), 1);
  EXPECT_EQ(Listed(list), (std::vector<std::vector<uint32_t>>{
                              {5, Ipv4Address(10, 0, 0, 5), 40000, Ipv4Address(64, 12, 1, 1), 5190},
                              {5, Ipv4Address(10, 0, 0, 5), 40001, Ipv4Address(64, 12, 1, 2), 80}}));
  MibFreeTcpConnections(&list);
  EXPECT_TRUE(list.Empty());
  MibFreeTcpConnections(&list);  // an empty list frees nothing
  EXPECT_TRUE(list.Empty());
}

TEST_F(ScriptedAgentTest, TcpTableGrowingDuringTheWalk) {
  Open(TcpRows({{{10, 0, 0, 5}, 40000, {64, 12, 1, 1}, 5190}, {{10, 0, 0, 5}, 40001, {64, 12, 1, 2}, 80}}));
  // While column 2 is read a third connection appears: no node holds it.
  agent->growAtQuery = 3;
  for (uint32_t c = 2; c <= 5; ++c) agent->growth.push_back(TcpCell(c, {10, 0, 0, 5}, 40002, {64, 12, 1, 3}, 5200));
  TcpConnectionList list;
  ASSERT_EQ(MibReadTcpConnections(mib, &list), 1);
  const auto rows = Listed(list);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1][2], 40001u);
  EXPECT_EQ(rows[1][4], 80u);
}

TEST_F(ScriptedAgentTest, TcpReadFailingKeepsTheNodesRead) {
  Open(TcpRows({{{10, 0, 0, 5}, 40000, {64, 12, 1, 1}, 5190}, {{10, 0, 0, 5}, 40001, {64, 12, 1, 2}, 80}}));
  agent->failAtQuery = 3;
  TcpConnectionList list;
  EXPECT_EQ(MibReadTcpConnections(mib, &list), 0);
  EXPECT_EQ(Listed(list).size(), 2u);
  // A new read starts from an empty list, whatever the caller left in it.
  agent->failAtQuery = -1;
  ASSERT_EQ(MibReadTcpConnections(mib, &list), 1);
  EXPECT_EQ(Listed(list).size(), 2u);
}

}  // namespace

namespace {

TEST(PhysicalAddress, TextForms) {
  InterfaceEntry e{};
  const uint8_t mac[8] = {0x00, 0x50, 0xBA, 0x12, 0x34, 0x56, 0xAA, 0xBB};
  std::memcpy(e.physicalAddress, mac, 8);
  EXPECT_EQ(PhysicalAddressText(e), "00-50-BA-12-34-56");
  EXPECT_EQ(PhysicalAddressDigits(e), "0050BA123456");
}

}  // namespace
