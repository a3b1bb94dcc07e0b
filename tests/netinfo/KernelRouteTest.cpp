// Route plans applied through the real agent, checked in the kernel's main table.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "agent/RouteColumns.h"
#include "netinfo/RouteWrite.h"
#include "tests/netinfo/KernelTestFixture.h"

namespace {

// One cell of an ipRouteTable request: an IpAddress of the given bytes, or
// an INTEGER when there are none.
struct RouteCell {
  uint32_t column;
  uint32_t destination;
  std::string address;
  int32_t number = 0;
};

std::string Octets(uint32_t networkOrder) { return std::string(reinterpret_cast<const char*>(&networkOrder), 4); }

// Sends one request of these cells through the agent; what the agent answered
// for the first one lands in `answer`.
bool Request(MibAccess& mib, uint8_t type, const std::vector<RouteCell>& cells, std::string* answer = nullptr) {
  std::vector<SnmpVarBind> bindings(cells.size());
  bool built = true;
  for (std::size_t i = 0; i < cells.size() && built; ++i) {
    const RouteCell& c = cells[i];
    uint32_t ids[14] = {1, 3, 6, 1, 2, 1, 4, 21, 1, c.column};
    for (int k = 0; k < 4; ++k) ids[10 + k] = reinterpret_cast<const uint8_t*>(&c.destination)[k];
    built = MibInitName(mib, &bindings[i].name, 14, ids);
    if (c.address.empty()) {
      bindings[i].value.asnType = kAsnInteger;
      bindings[i].value.asnValue.number = c.number;
      continue;
    }
    auto* bytes = static_cast<uint8_t*>(mib.Alloc(static_cast<uint32_t>(c.address.size())));
    std::memcpy(bytes, c.address.data(), c.address.size());
    bindings[i].value.asnType = kAsnIpAddress;
    bindings[i].value.asnValue.string = {bytes, static_cast<uint32_t>(c.address.size()), 1};
  }
  SnmpVarBindList list{bindings.data(), static_cast<uint32_t>(bindings.size())};
  const bool accepted = built && mib.Query(type, &list);
  if (accepted && answer) {
    const AsnOctetString& s = bindings[0].value.asnValue.string;
    *answer = std::string(reinterpret_cast<const char*>(s.stream), s.length);
  }
  for (auto& b : bindings) MibFreeBinding(mib, &b);
  return accepted;
}

// The six cells MibAddRoute sends for one row.
std::vector<RouteCell> WholeRow(uint32_t destination, uint32_t mask, uint32_t nextHop) {
  return {{kIpRouteDest, destination, Octets(destination)}, {kIpRouteMask, destination, Octets(mask)},
          {kIpRouteNextHop, destination, Octets(nextHop)},  {kIpRouteType, destination, {}, kIpRouteTypeDirect},
          {kIpRouteMetric1, destination, {}, 1},             {kIpRouteMetric2, destination, {}, 0}};
}

constexpr uint32_t kHost = Ipv4Address(255, 255, 255, 255);
constexpr uint32_t kSecondGateway = Ipv4Address(192, 168, 5, 1);

const std::vector<std::string> kStart = {"0.0.0.0/0 via 10.12.0.1 dev veth0", "10.12.0.0/16 dev veth0"};

TEST_F(KernelTest, WorldStartsWithTheDefaultRouteThroughTheCable) { EXPECT_EQ(MainRoutes(), kStart); }

struct SetCase {
  const char* what;
  std::function<void(KernelWorld&, MibAccess&)> apply;
  std::vector<std::string> routes;
};

void PrintTo(const SetCase& c, std::ostream* out) { *out << c.what; }

const uint32_t kOtherGateway = Ipv4Address(10, 12, 0, 254);

class RouteSetTest : public KernelTest, public ::testing::WithParamInterface<SetCase> {};

TEST_P(RouteSetTest, LeavesExactlyTheseRoutes) {
  GetParam().apply(world, mib);
  EXPECT_EQ(MainRoutes(), GetParam().routes);
}

INSTANTIATE_TEST_SUITE_P(
    Sets, RouteSetTest,
    ::testing::Values(
        // A row is its destination's widest route: a VPN's 0.0.0.0/1 is not
        // the default route, and writing the 0.0.0.0 row leaves it alone.
        SetCase{"DefaultRowBesideAVpnsHalves",
                [](KernelWorld&, MibAccess& mib) {
                  MustRun({"ip", "route", "add", "0.0.0.0/1", "dev", "aol0"});
                  MustRun({"ip", "route", "add", "128.0.0.0/1", "dev", "aol0"});
                  EXPECT_EQ(MibAddRoute(mib, 0, 0, kOtherGateway), 1);
                },
                {"0.0.0.0/0 via 10.12.0.254 dev veth0", "0.0.0.0/1 dev aol0", "10.12.0.0/16 dev veth0",
                 "128.0.0.0/1 dev aol0"}},
        SetCase{"DeletingTheDefaultRowLeavesTheHalves",
                [](KernelWorld&, MibAccess& mib) {
                  MustRun({"ip", "route", "add", "0.0.0.0/1", "dev", "aol0"});
                  EXPECT_EQ(MibDeleteRoute(mib, 0), 1);
                },
                {"0.0.0.0/1 dev aol0", "10.12.0.0/16 dev veth0"}},
        // Another card's default route behind the cable's: the row is the
        // cable's, and writing it replaces that one only.
        SetCase{"DefaultRowLeavesASecondCardsDefaultRoute",
                [](KernelWorld& w, MibAccess& mib) {
                  w.AddSecondCard();
                  MustRun({"ip", "route", "add", "default", "via", "192.168.5.1", "metric", "600"});
                  EXPECT_EQ(MibAddRoute(mib, 0, 0, kClientAddress), 1);
                },
                {"0.0.0.0/0 dev aol0", "0.0.0.0/0 via 192.168.5.1 dev veth2", "10.12.0.0/16 dev veth0",
                 "192.168.5.0/24 dev veth2"}},
        SetCase{"NextHopOnAnotherInterfaceMovesTheRow",
                [](KernelWorld& w, MibAccess& mib) {
                  w.AddSecondCard();
                  MustRun({"ip", "route", "add", "198.51.100.60", "via", "10.12.0.1", "metric", "1"});
                  EXPECT_EQ(MibAddRoute(mib, Ipv4Address(198, 51, 100, 60), kHost, kSecondGateway), 1);
                },
                {"0.0.0.0/0 via 10.12.0.1 dev veth0", "10.12.0.0/16 dev veth0", "192.168.5.0/24 dev veth2",
                 "198.51.100.60/32 via 192.168.5.1 dev veth2"}},
        SetCase{"OverwriteOfARouteOfAnotherMetricLeavesTheOneWritten",
                [](KernelWorld&, MibAccess& mib) {
                  const uint32_t destination = Ipv4Address(198, 51, 100, 61);
                  MustRun({"ip", "route", "add", "198.51.100.61", "via", "10.12.0.1", "metric", "5"});
                  EXPECT_EQ(MibAddRoute(mib, destination, kHost, kOtherGateway), 1);
                  std::string nextHop;
                  EXPECT_TRUE(Request(mib, kSnmpGet, {{kIpRouteNextHop, destination, {}}}, &nextHop));
                  EXPECT_EQ(nextHop, Octets(kOtherGateway)) << "the row reads as written";
                },
                {"0.0.0.0/0 via 10.12.0.1 dev veth0", "10.12.0.0/16 dev veth0",
                 "198.51.100.61/32 via 10.12.0.254 dev veth0"}},
        SetCase{"IpAddressOfFiveBytesIsRefused",
                [](KernelWorld&, MibAccess& mib) {
                  const uint32_t destination = Ipv4Address(198, 51, 100, 62);
                  MustRun({"ip", "route", "add", "198.51.100.62", "via", "10.12.0.1"});
                  EXPECT_FALSE(Request(mib, kSnmpSet, {{kIpRouteNextHop, destination, std::string("\x0a\x0c\x00\xfe\x09", 5)}}));
                },
                {"0.0.0.0/0 via 10.12.0.1 dev veth0", "10.12.0.0/16 dev veth0",
                 "198.51.100.62/32 via 10.12.0.1 dev veth0"}},
        // The second row's gateway is on no link: the first row's changes, the
        // removed route among them, are taken back.
        SetCase{"SetOfSeveralRowsThatFailsChangesNothing",
                [](KernelWorld&, MibAccess& mib) {
                  MustRun({"ip", "route", "add", "198.51.100.63", "via", "10.12.0.1", "metric", "7"});
                  std::vector<RouteCell> cells = WholeRow(Ipv4Address(198, 51, 100, 63), kHost, kOtherGateway);
                  for (const RouteCell& c : WholeRow(0, 0, Ipv4Address(99, 0, 0, 1))) cells.push_back(c);
                  EXPECT_FALSE(Request(mib, kSnmpSet, cells));
                },
                {"0.0.0.0/0 via 10.12.0.1 dev veth0", "10.12.0.0/16 dev veth0",
                 "198.51.100.63/32 via 10.12.0.1 dev veth0"}},
        // A multipath default route: a refused SET puts back both of its paths.
        SetCase{"RefusedSetPutsBackEveryPathOfAMultipathRoute",
                [](KernelWorld& w, MibAccess& mib) {
                  w.AddSecondCard();
                  MustRun({"ip", "route", "replace", "default", "nexthop", "via", "10.12.0.1", "dev", "veth0",
                           "nexthop", "via", "192.168.5.1", "dev", "veth2"});
                  std::vector<RouteCell> cells = WholeRow(0, 0, kOtherGateway);
                  for (const RouteCell& c : WholeRow(Ipv4Address(5, 5, 5, 5), kHost, Ipv4Address(99, 0, 0, 1))) {
                    cells.push_back(c);
                  }
                  EXPECT_FALSE(Request(mib, kSnmpSet, cells));
                  EXPECT_NE(MustRun({"ip", "route", "show", "default"}).find("nexthop via 192.168.5.1"),
                            std::string::npos);
                },
                {"0.0.0.0/0 via 10.12.0.1 dev veth0", "10.12.0.0/16 dev veth0", "192.168.5.0/24 dev veth2"}},
        SetCase{"DeletingAHostRouteLeavesTheDefaultRoute",
                [](KernelWorld&, MibAccess& mib) {
                  MustRun({"ip", "route", "add", "64.12.1.1", "via", "10.12.0.1"});
                  EXPECT_EQ(MibDeleteRoute(mib, kServerAddress), 1);
                },
                kStart}),
    [](const auto& testCase) { return std::string(testCase.param.what); });

TEST_F(KernelTest, RouteWritesReportTheKernelsAnswer) {
  EXPECT_EQ(MibDeleteRoute(mib, Ipv4Address(5, 5, 5, 5)), 0) << "no such route";
  EXPECT_EQ(MibAddRoute(mib, Ipv4Address(5, 5, 5, 5), Ipv4Address(255, 255, 255, 255), Ipv4Address(99, 0, 0, 1)), 0)
      << "a gateway that is on no link";
  EXPECT_EQ(MibAddRoute(mib, Ipv4Address(5, 5, 5, 5), Ipv4Address(255, 255, 255, 255), kCableGateway), 1);
  EXPECT_EQ(MibAddRoute(mib, Ipv4Address(5, 5, 5, 5), Ipv4Address(255, 255, 255, 255), kCableGateway), 1)
      << "the same row again replaces it";
  EXPECT_EQ(MainRoutes(), (std::vector<std::string>{"0.0.0.0/0 via 10.12.0.1 dev veth0", "10.12.0.0/16 dev veth0",
                                                    "5.5.5.5/32 via 10.12.0.1 dev veth0"}));
}

}  // namespace
