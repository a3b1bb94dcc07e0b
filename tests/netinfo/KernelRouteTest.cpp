// Route plans applied through the real agent, checked in the kernel's main table.

#include <gtest/gtest.h>

#include <functional>

#include "netinfo/RoutePlans.h"
#include "netinfo/RouteWrite.h"
#include "tests/netinfo/KernelTestFixture.h"

namespace {

const std::vector<std::string> kStart = {"0.0.0.0/0 via 10.12.0.1 dev veth0", "10.12.0.0/16 dev veth0"};

TEST_F(KernelTest, WorldStartsWithTheDefaultRouteThroughTheCable) { EXPECT_EQ(MainRoutes(), kStart); }

struct PlanCase {
  const char* what;
  std::function<void(KernelWorld&, MibAccess&)> apply;
  std::vector<std::string> routes;
};

RoutePlanOptions With(int nt, int routeLocal, int rtc = 0, int forceRouteDialer = 0) {
  RoutePlanOptions o;
  o.isNtFamily = nt;
  o.routeLocal = routeLocal;
  o.rtc = rtc;
  o.forceRouteDialer = forceRouteDialer;
  return o;
}

const uint32_t kOtherGateway = Ipv4Address(10, 12, 0, 254);

class RoutePlanTest : public KernelTest, public ::testing::WithParamInterface<PlanCase> {};

TEST_P(RoutePlanTest, LeavesExactlyTheDocumentedRoutes) {
  GetParam().apply(world, mib);
  EXPECT_EQ(MainRoutes(), GetParam().routes);
}

void Up(MibAccess& mib, const RoutePlanOptions& o) {
  ApplySessionUpPlan(mib, kServerAddress, kCableGateway, kClientAddress, o);
}

INSTANTIATE_TEST_SUITE_P(
    Plans, RoutePlanTest,
    ::testing::Values(
        PlanCase{"SessionUp", [](KernelWorld&, MibAccess& mib) { Up(mib, With(0, 0)); },
                 {"0.0.0.0/0 dev aol0", "10.12.0.0/16 dev veth0", "64.12.1.1/32 via 10.12.0.1 dev veth0"}},
        PlanCase{"SessionUpNt", [](KernelWorld&, MibAccess& mib) { Up(mib, With(1, 0)); },
                 {"0.0.0.0/0 dev aol0", "10.12.0.0/16 dev veth0"}},
        PlanCase{"SessionUpNtForceRouteDialer", [](KernelWorld&, MibAccess& mib) { Up(mib, With(1, 0, 0, 1)); },
                 {"0.0.0.0/0 dev aol0", "10.12.0.0/16 dev veth0", "64.12.1.1/32 via 10.12.0.1 dev veth0"}},
        PlanCase{"SessionUpRouteLocal", [](KernelWorld&, MibAccess& mib) { Up(mib, With(0, 1)); },
                 {"0.0.0.0/0 dev aol0", "10.12.0.0/16 dev veth0", "10.12.0.0/16 via 10.12.0.1 dev veth0",
                  "193.0.0.0/16 via 10.12.0.1 dev veth0", "64.12.1.1/32 via 10.12.0.1 dev veth0"}},
        PlanCase{"SessionDown",
                 [](KernelWorld&, MibAccess& mib) {
                   Up(mib, With(0, 0));
                   ApplySessionDownPlan(mib, kServerAddress, kCableGateway, With(0, 0));
                 },
                 kStart},
        PlanCase{"SessionDownAfterTheAolAdapterWentAway",
                 [](KernelWorld&, MibAccess& mib) {
                   Up(mib, With(0, 0));
                   MustRun({"ip", "link", "del", "aol0"});  // its routes go with it
                   ApplySessionDownPlan(mib, kServerAddress, kCableGateway, With(0, 0));
                 },
                 kStart},
        PlanCase{"SessionDownNt",
                 [](KernelWorld&, MibAccess& mib) {
                   Up(mib, With(1, 0));
                   ApplySessionDownPlan(mib, kServerAddress, kCableGateway, With(1, 0));
                 },
                 kStart},
        PlanCase{"NewCard",
                 [](KernelWorld& w, MibAccess& mib) {
                   w.AddSecondCard();
                   Up(mib, With(0, 0));
                   ApplyNewCardPlan(mib, kServerAddress, Ipv4Address(192, 168, 5, 1), kClientAddress, With(0, 0));
                 },
                 {"0.0.0.0/0 dev aol0", "10.12.0.0/16 dev veth0", "192.168.5.0/24 dev veth2",
                  "64.12.1.1/32 via 192.168.5.1 dev veth2"}},
        PlanCase{"Reset",
                 [](KernelWorld&, MibAccess& mib) {
                   Up(mib, With(0, 0));
                   ApplyResetPlan(mib, kOtherGateway, With(0, 0));
                 },
                 {"0.0.0.0/0 via 10.12.0.254 dev veth0", "10.12.0.0/16 dev veth0",
                  "64.12.1.1/32 via 10.12.0.1 dev veth0"}},
        PlanCase{"ResetInPhoneModemMode",
                 [](KernelWorld&, MibAccess& mib) { ApplyResetPlan(mib, kOtherGateway, With(0, 0, 1)); }, kStart},
        PlanCase{"KillAol",
                 [](KernelWorld&, MibAccess& mib) {
                   Up(mib, With(0, 0));
                   ApplyKillAolPlan(mib, kBuiltInGateway);
                 },
                 {"0.0.0.0/0 via 10.12.0.1 dev veth0", "10.12.0.0/16 dev veth0",
                  "64.12.1.1/32 via 10.12.0.1 dev veth0"}},
        PlanCase{"EndOfUserSession",
                 [](KernelWorld&, MibAccess& mib) {
                   Up(mib, With(0, 0));
                   ApplyEndOfUserSessionPlan(mib, kBuiltInGateway);
                 },
                 {"0.0.0.0/0 via 10.12.0.1 dev veth0", "10.12.0.0/16 dev veth0",
                  "64.12.1.1/32 via 10.12.0.1 dev veth0"}},
        PlanCase{"DeletingTheServerRouteLeavesTheDefaultRoute",
                 [](KernelWorld&, MibAccess& mib) {
                   Up(mib, With(0, 0));
                   EXPECT_EQ(MibDeleteRoute(mib, kServerAddress), 1);
                 },
                 {"0.0.0.0/0 dev aol0", "10.12.0.0/16 dev veth0"}}),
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
