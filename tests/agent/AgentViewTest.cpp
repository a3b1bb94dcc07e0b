// The agent's object tree over a fake kernel: order, walk ends, snapshots,
// and the route changes a SET turns into.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <linux/if.h>
#include <linux/if_arp.h>
#include <linux/rtnetlink.h>
#include <netinet/tcp.h>

#include <algorithm>
#include <tuple>

#include "agent/MibView.h"
#include "agent/RouteSet.h"

namespace {

uint32_t Ip(const char* dotted) { return inet_addr(dotted); }

RouteRow Route(uint32_t destination, uint32_t prefix, uint32_t metric, uint8_t protocol, uint8_t scope,
               uint32_t gateway, int32_t device, uint32_t source) {
  RouteRow row;
  row.destination = destination;
  row.prefixLength = prefix;
  row.priority = metric;
  row.protocol = protocol;
  row.scope = scope;
  row.gateway = gateway;
  row.interfaceIndex = device;
  row.preferredSource = source;
  return row;
}

class FakeKernel : public Kernel {
 public:
  std::vector<LinkRow> links;
  std::vector<AddressRow> addresses;
  std::vector<RouteRow> routes;
  std::vector<TcpRow> tcp;
  int linkReads = 0;
  std::vector<RouteRow> added;
  std::vector<RouteRow> deleted;
  bool changesFail = false;
  uint32_t refusedGateway = 0;  // adds through it fail, as for a gateway on no link

  bool ReadLinks(std::vector<LinkRow>& out) override { return ++linkReads, out = links, true; }
  bool ReadAddresses(std::vector<AddressRow>& out) override { return out = addresses, true; }
  bool ReadRoutes(std::vector<RouteRow>& out) override { return out = routes, true; }
  bool ReadTcp(std::vector<TcpRow>& out) override { return out = tcp, true; }
  bool ReadCounters(const std::string& group, SnmpCounters& out) override {
    out = {{"Forwarding", 2}, {"DefaultTTL", 64}, {"InErrs", 3}, {"InDatagrams", 7}};
    (void)group;
    return true;
  }
  // The main table as the kernel keeps it: a route replaces one of the same
  // destination, prefix, tos and priority.
  bool AddRoute(const RouteRow& r) override {
    added.push_back(r);
    if (changesFail || (refusedGateway && r.gateway == refusedGateway)) return false;
    const auto same = std::find_if(routes.begin(), routes.end(), [&](const RouteRow& o) {
      return o.destination == r.destination && o.prefixLength == r.prefixLength && o.tos == r.tos &&
             o.priority == r.priority;
    });
    if (same == routes.end()) {
      routes.push_back(r);
    } else {
      *same = r;
    }
    return true;
  }
  bool DeleteRoute(const RouteRow& r) override {
    deleted.push_back(r);
    const auto found = std::find_if(routes.begin(), routes.end(), [&](const RouteRow& o) {
      return o.destination == r.destination && o.prefixLength == r.prefixLength && o.priority == r.priority &&
             o.gateway == r.gateway;
    });
    if (changesFail || found == routes.end()) return false;
    routes.erase(found);
    return true;
  }
};

// What identifies each route and where it leads, in table order.
std::vector<std::tuple<uint32_t, uint32_t, uint32_t, uint32_t, int32_t>> Routes(const FakeKernel& k) {
  std::vector<std::tuple<uint32_t, uint32_t, uint32_t, uint32_t, int32_t>> out;
  for (const auto& r : k.routes) out.emplace_back(r.destination, r.prefixLength, r.priority, r.gateway, r.interfaceIndex);
  std::sort(out.begin(), out.end());
  return out;
}

LinkRow Link(int32_t index, const char* name, uint32_t arpType, std::string hw = "") {
  LinkRow r;
  r.index = index;
  r.name = name;
  r.arpType = arpType;
  r.hardwareAddress = std::move(hw);
  r.flags = IFF_UP | IFF_RUNNING;
  r.operState = IF_OPER_UP;
  return r;
}

class AgentViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kernel.links = {Link(2, "veth0", ARPHRD_ETHER, "\x02\x11\x22\x33\x44\x55"), Link(1, "lo", ARPHRD_LOOPBACK, std::string(6, '\0')),
                    Link(5, "aol0", ARPHRD_NONE)};
    kernel.links[2].alias = "AOL Adapter";
    kernel.links[0].rxBytes = (1ull << 32) + 7;  // beyond 32 bits
    kernel.addresses = {{Ip("10.12.34.5"), 2, 16, true, Ip("10.12.255.255")}, {Ip("127.0.0.1"), 1, 8, false, 0},
                        {Ip("172.20.1.2"), 5, 32, false, 0}};
    kernel.routes = {Route(Ip("0.0.0.0"), 0, 100, RTPROT_DHCP, RT_SCOPE_UNIVERSE, Ip("10.12.0.1"), 2, 0),
                     Route(Ip("0.0.0.0"), 0, 5, RTPROT_BOOT, RT_SCOPE_UNIVERSE, Ip("10.12.0.9"), 2, 0),
                     Route(Ip("10.12.0.0"), 16, 0, RTPROT_KERNEL, RT_SCOPE_LINK, 0, 2, Ip("10.12.34.5"))};
    kernel.tcp = {{Ip("10.12.34.5"), 40000, Ip("64.12.1.1"), 5190, TCP_ESTABLISHED},
                  {Ip("0.0.0.0"), 22, Ip("0.0.0.0"), 0, TCP_LISTEN}};
  }

  // Every object from a table's start to the first one outside it.
  std::vector<std::pair<Oid, MibValue>> Walk(const Oid& table, Oid from) {
    std::vector<std::pair<Oid, MibValue>> out;
    Oid name = std::move(from);
    for (;;) {
      Oid next;
      MibValue v;
      if (view.GetNext(name, next, v) != MibLookup::kFound) break;
      out.emplace_back(next, v);
      if (!OidStartsWith(next, table)) break;
      name = next;
    }
    return out;
  }

  FakeKernel kernel;
  MibView view{kernel, std::chrono::milliseconds(60000)};
};

TEST_F(AgentViewTest, InterfaceTableInIndexOrderThenTheIpGroup) {
  const auto cells = Walk(kIfEntry, OidJoin(kIfEntry, {1}));
  ASSERT_EQ(cells.size(), 22u * 3 + 1);
  EXPECT_EQ(cells[0].first, OidJoin(kIfEntry, {1, 1}));
  EXPECT_EQ(cells[1].first, OidJoin(kIfEntry, {1, 2}));
  EXPECT_EQ(cells[2].first, OidJoin(kIfEntry, {1, 5}));
  EXPECT_EQ(cells.back().first, OidJoin(kIpGroup, {1, 0})) << "ipForwarding.0 ends the walk";
  EXPECT_EQ(cells.back().second.number, 2u);

  auto cell = [&](uint32_t column, std::size_t row) { return cells[(column - 1) * 3 + row].second; };
  EXPECT_EQ(cell(2, 0).bytes, "lo");
  EXPECT_EQ(cell(2, 2).bytes, "AOL Adapter") << "the alias comes before the name";
  EXPECT_EQ(cell(6, 0).bytes, "") << "loopback has no physical address";
  EXPECT_EQ(cell(6, 1).bytes, "\x02\x11\x22\x33\x44\x55");
  EXPECT_EQ(cell(6, 2).bytes, "");
  EXPECT_EQ(cell(3, 0).number, 24u);
  EXPECT_EQ(cell(3, 1).number, 6u);
  EXPECT_EQ(cell(10, 1).tag, kAsnCounter32);
  EXPECT_EQ(cell(10, 1).number, 7u) << "octet counters modulo 2^32";
  EXPECT_EQ(cell(22, 0).tag, kAsnObjectId);
}

TEST_F(AgentViewTest, WalksEndAfterTheirTables) {
  const auto addresses = Walk(kIpAddrEntry, kIpAddrEntry);
  ASSERT_EQ(addresses.size(), 5u * 3 + 1);
  EXPECT_EQ(addresses[0].first, OidJoin(kIpAddrEntry, {1, 10, 12, 34, 5}));
  EXPECT_EQ(addresses[6].second.bytes, std::string("\xFF\xFF\x00\x00", 4)) << "mask of the /16";
  EXPECT_EQ(addresses.back().first, OidJoin(kIpRouteEntry, {1, 0, 0, 0, 0})) << "the route table follows";

  const auto tcp = Walk(kTcpConnEntry, OidJoin(kTcpConnEntry, {1}));
  ASSERT_EQ(tcp.size(), 5u * 2 + 1);
  EXPECT_EQ(tcp[0].first, OidJoin(kTcpConnEntry, {1, 0, 0, 0, 0, 22, 0, 0, 0, 0, 0}));
  EXPECT_EQ(tcp[0].second.number, 2u) << "listen";
  EXPECT_EQ(tcp[1].second.number, 5u) << "established";
  EXPECT_EQ(tcp.back().first, OidJoin(kTcpGroup, {14, 0})) << "tcpInErrs.0 ends the walk";

  Oid next;
  MibValue v;
  EXPECT_EQ(view.GetNext(OidJoin(kUdpGroup, {4, 0}), next, v), MibLookup::kNoSuchName) << "past the last object";
}

TEST_F(AgentViewTest, OneRouteRowPerDestinationWithItsLowestMetric) {
  const auto routes = Walk(kIpRouteEntry, kIpRouteEntry);
  ASSERT_EQ(routes.size(), 13u * 2 + 1);
  auto cell = [&](uint32_t column, std::size_t row) { return routes[(column - 1) * 2 + row].second; };
  EXPECT_EQ(cell(7, 0).bytes, std::string("\x0A\x0C\x00\x09", 4)) << "the metric-5 default route";
  EXPECT_EQ(cell(3, 0).number, 5u);
  EXPECT_EQ(cell(8, 0).number, 4u) << "indirect";
  EXPECT_EQ(cell(7, 1).bytes, std::string("\x0A\x0C\x22\x05", 4)) << "a direct route's next hop is our address";
  EXPECT_EQ(cell(8, 1).number, 3u) << "direct";
  EXPECT_EQ(cell(11, 1).bytes, std::string("\xFF\xFF\x00\x00", 4));
}

TEST_F(AgentViewTest, GetNextFromAnyNameIsTheFollowingObject) {
  std::vector<Oid> all;
  Oid name, next;
  MibValue v;
  while (view.GetNext(name, next, v) == MibLookup::kFound) {
    ASSERT_TRUE(all.empty() || CompareOid(all.back(), next) < 0) << "objects ascend";
    all.push_back(next);
    name = next;
  }
  ASSERT_EQ(all.front(), OidJoin(kInterfacesGroup, {1, 0})) << "ifNumber.0";

  // Names between, below, beside and beyond the objects, and the tables themselves.
  std::vector<Oid> probes = {{}, {1, 3, 6, 1, 2, 1, 3}, OidJoin(kIpGroup, {20}), OidJoin(kTcpGroup, {13}),
                             OidJoin(kIfEntry, {23}), OidJoin(kIpRouteEntry, {1, 0xFFFFFFFFu})};
  for (const Oid& o : all) {
    probes.push_back(o);
    probes.push_back(OidJoin(o, {0}));
    Oid shorter(o.begin(), o.end() - 1);
    probes.push_back(shorter);
    Oid above = o;
    ++above.back();
    probes.push_back(above);
  }
  // Backwards, so that no probe continues the previous answer.
  for (auto it = probes.rbegin(); it != probes.rend(); ++it) {
    const auto expected = std::upper_bound(all.begin(), all.end(), *it,
                                           [](const Oid& a, const Oid& b) { return CompareOid(a, b) < 0; });
    const MibLookup r = view.GetNext(*it, next, v);
    if (expected == all.end()) {
      EXPECT_EQ(r, MibLookup::kNoSuchName);
    } else {
      ASSERT_EQ(r, MibLookup::kFound);
      EXPECT_EQ(next, *expected);
    }
  }
}

TEST_F(AgentViewTest, AWalkSeesOneSnapshotAndTheNextWalkAFreshOne) {
  Walk(kIfEntry, OidJoin(kIfEntry, {1}));
  EXPECT_EQ(kernel.linkReads, 1) << "one dump for the whole walk";
  kernel.links.pop_back();
  Walk(kIfEntry, OidJoin(kIfEntry, {1}));
  EXPECT_EQ(kernel.linkReads, 2) << "a walk that starts again reads again";

  MibValue v;
  EXPECT_EQ(view.Get(OidJoin(kIfEntry, {2, 2}), v), MibLookup::kFound);
  EXPECT_EQ(v.bytes, "veth0");
  EXPECT_EQ(view.Get(OidJoin(kIfEntry, {2, 5}), v), MibLookup::kNoSuchName) << "gone from the kernel";
  EXPECT_EQ(view.Get(OidJoin(kIfEntry, {23, 2}), v), MibLookup::kNoSuchName);
}

TEST_F(AgentViewTest, SnapshotsAgeOut) {
  MibView quick(kernel, std::chrono::milliseconds(0));
  Oid next;
  MibValue v;
  quick.GetNext(OidJoin(kIfEntry, {1}), next, v);
  quick.GetNext(next, next, v);
  EXPECT_EQ(kernel.linkReads, 2);
}

using Bindings = std::vector<std::pair<Oid, MibValue>>;

Bindings RouteRow6(const char* dest, const char* mask, const char* hop, int32_t type = 3) {
  uint8_t d[4];
  const uint32_t dn = inet_addr(dest);
  std::memcpy(d, &dn, 4);
  auto name = [&](uint32_t c) { return OidJoin(kIpRouteEntry, {c, d[0], d[1], d[2], d[3]}); };
  return {{name(1), MibValue::IpAddress(dn)},
          {name(11), MibValue::IpAddress(inet_addr(mask))},
          {name(7), MibValue::IpAddress(inet_addr(hop))},
          {name(8), MibValue::Integer(type)},
          {name(3), MibValue::Integer(1)},
          {name(4), MibValue::Integer(0)}};
}

TEST_F(AgentViewTest, SetMakesRoutesThroughAGatewayOrOnOurOwnInterface) {
  SetResult r = ApplyRouteSet(kernel, RouteRow6("64.12.1.1", "255.255.255.255", "10.12.0.1"));
  EXPECT_EQ(r.errorStatus, kSnmpNoError);
  r = ApplyRouteSet(kernel, RouteRow6("0.0.0.0", "0.0.0.0", "172.20.1.2"));
  EXPECT_EQ(r.errorStatus, kSnmpNoError);
  ASSERT_EQ(kernel.added.size(), 2u);
  EXPECT_EQ(kernel.added[0].destination, Ip("64.12.1.1"));
  EXPECT_EQ(kernel.added[0].prefixLength, 32u);
  EXPECT_EQ(kernel.added[0].gateway, Ip("10.12.0.1"));
  EXPECT_EQ(kernel.added[0].priority, 1u);
  EXPECT_EQ(kernel.added[1].gateway, 0u) << "our own address: a route on its interface";
  EXPECT_EQ(kernel.added[1].interfaceIndex, 5);
  EXPECT_EQ(kernel.added[1].preferredSource, Ip("172.20.1.2"));
  EXPECT_EQ(kernel.added[1].prefixLength, 0u);
}

TEST_F(AgentViewTest, SetOfTypeInvalidDeletesTheRowsRoute) {
  uint8_t zero[4] = {0, 0, 0, 0};
  const Bindings del = {{OidJoin(kIpRouteEntry, {8, zero[0], zero[1], zero[2], zero[3]}), MibValue::Integer(2)}};
  EXPECT_EQ(ApplyRouteSet(kernel, del).errorStatus, kSnmpNoError);
  ASSERT_EQ(kernel.deleted.size(), 1u);
  EXPECT_EQ(kernel.deleted[0].priority, 5u) << "the row's route: the lowest metric";
  EXPECT_EQ(kernel.deleted[0].gateway, Ip("10.12.0.9"));

  const Bindings missing = {{OidJoin(kIpRouteEntry, {8, 9, 9, 9, 9}), MibValue::Integer(2)}};
  EXPECT_EQ(ApplyRouteSet(kernel, missing).errorStatus, kSnmpNoSuchName);
}

TEST_F(AgentViewTest, SetRefusesBadRowsAndChangesNothing) {
  struct Case {
    const char* what;
    Bindings bindings;
    int32_t status;
  };
  Bindings wrongTag = RouteRow6("5.5.5.5", "255.255.255.255", "10.12.0.1");
  wrongTag[1].second = MibValue::Integer(32);
  Bindings fiveBytes = RouteRow6("5.5.5.5", "255.255.255.255", "10.12.0.1");
  fiveBytes[2].second.bytes += '\x09';
  Bindings threeBytes = RouteRow6("5.5.5.5", "255.255.255.255", "10.12.0.1");
  threeBytes[2].second.bytes.pop_back();
  Bindings readOnly = RouteRow6("5.5.5.5", "255.255.255.255", "10.12.0.1");
  readOnly.push_back({OidJoin(kIpRouteEntry, {9, 5, 5, 5, 5}), MibValue::Integer(3)});
  Bindings shortName = RouteRow6("5.5.5.5", "255.255.255.255", "10.12.0.1");
  shortName[0].first.pop_back();
  const std::vector<Case> cases = {
      {"mask with holes", RouteRow6("5.5.5.0", "255.0.255.0", "10.12.0.1"), kSnmpBadValue},
      {"host bits beyond the mask", RouteRow6("5.5.5.5", "255.255.255.0", "10.12.0.1"), kSnmpBadValue},
      {"unknown route type", RouteRow6("5.5.5.5", "255.255.255.255", "10.12.0.1", 7), kSnmpBadValue},
      {"mask that is no address", wrongTag, kSnmpBadValue},
      {"address of five bytes", fiveBytes, kSnmpBadValue},
      {"address of three bytes", threeBytes, kSnmpBadValue},
      {"column that cannot be written", readOnly, kSnmpNotWritable},
      {"name that is no route row", shortName, kSnmpNoSuchName},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ApplyRouteSet(kernel, c.bindings).errorStatus, c.status) << c.what;
  }
  EXPECT_TRUE(kernel.added.empty());
  EXPECT_TRUE(kernel.deleted.empty());

  kernel.changesFail = true;
  EXPECT_EQ(ApplyRouteSet(kernel, RouteRow6("5.5.5.5", "255.255.255.255", "10.12.0.1")).errorStatus, kSnmpGenErr);
}

// A row is its destination's widest route of lowest metric: writing it
// replaces that route alone. Another card's default route of a higher
// metric, a VPN's 0.0.0.0/1 and the kernel's route to our own network stay.
TEST_F(AgentViewTest, MadeRowTakesTheRowsRouteAndNoOther) {
  kernel.routes.push_back(Route(Ip("10.12.0.0"), 16, 20, RTPROT_STATIC, RT_SCOPE_UNIVERSE, Ip("10.12.0.9"), 2, 0));
  kernel.routes.push_back(Route(Ip("0.0.0.0"), 1, 0, RTPROT_BOOT, RT_SCOPE_LINK, 0, 5, 0));
  ASSERT_EQ(ApplyRouteSet(kernel, RouteRow6("0.0.0.0", "0.0.0.0", "10.12.0.1")).errorStatus, kSnmpNoError);
  ASSERT_EQ(ApplyRouteSet(kernel, RouteRow6("10.12.0.0", "255.255.0.0", "10.12.0.1")).errorStatus, kSnmpNoError);
  EXPECT_EQ(Routes(kernel), (std::vector<std::tuple<uint32_t, uint32_t, uint32_t, uint32_t, int32_t>>{
                                {Ip("0.0.0.0"), 0, 1, Ip("10.12.0.1"), 0},
                                {Ip("0.0.0.0"), 0, 100, Ip("10.12.0.1"), 2},
                                {Ip("0.0.0.0"), 1, 0, 0, 5},
                                {Ip("10.12.0.0"), 16, 0, 0, 2},
                                {Ip("10.12.0.0"), 16, 1, Ip("10.12.0.1"), 0},
                                {Ip("10.12.0.0"), 16, 20, Ip("10.12.0.9"), 2}}))
      << "the metric-5 default route replaced, nothing else";
  EXPECT_EQ(kernel.added.front().interfaceIndex, 0) << "the kernel picks the interface of the new next hop";
}

// A row whose route has two paths: a write that names no next hop keeps both.
TEST_F(AgentViewTest, AMetricWrittenToAMultipathRowKeepsEveryPath) {
  RouteRow multipath = Route(Ip("198.51.100.0"), 24, 7, RTPROT_BOOT, RT_SCOPE_UNIVERSE, Ip("10.12.0.1"), 2, 0);
  multipath.nextHops = {{Ip("10.12.0.1"), 2, 0, 0}, {Ip("10.12.0.9"), 2, 1, 0}};
  kernel.routes.push_back(multipath);
  const uint8_t d[4] = {198, 51, 100, 0};
  const Bindings metric = {{OidJoin(kIpRouteEntry, {3, d[0], d[1], d[2], d[3]}), MibValue::Integer(9)}};
  ASSERT_EQ(ApplyRouteSet(kernel, metric).errorStatus, kSnmpNoError);
  ASSERT_FALSE(kernel.added.empty());
  EXPECT_EQ(kernel.added.back().priority, 9u);
  EXPECT_EQ(kernel.added.back().nextHops.size(), 2u);
}

TEST_F(AgentViewTest, SetRefusedOnALaterRowTakesBackTheEarlierRows) {
  const auto before = Routes(kernel);
  Bindings twoRows = RouteRow6("0.0.0.0", "0.0.0.0", "172.20.1.2");
  const Bindings second = RouteRow6("64.12.1.1", "255.255.255.255", "99.0.0.1");
  twoRows.insert(twoRows.end(), second.begin(), second.end());
  kernel.refusedGateway = Ip("99.0.0.1");
  const SetResult r = ApplyRouteSet(kernel, twoRows);
  EXPECT_EQ(r.errorStatus, kSnmpGenErr);
  EXPECT_EQ(r.errorIndex, 7) << "the refused row's first binding";
  EXPECT_EQ(Routes(kernel), before);
  EXPECT_EQ(kernel.deleted.size(), 2u) << "the row's default route replaced, then the made one taken back";
}

}  // namespace
