// A route-plan test and a quota-fetch test, each on a bundle of its own, in
// one process and in either order: what one does never reaches the other.

#include "session/MainDeps.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "netinfo/Ipv4.h"
#include "session/SessionRoutes.h"
#include "tests/quota/QuotaFixture.h"
#include "tests/session/TestMainDeps.h"

namespace {

const uint32_t kServer = Ipv4Address(64, 12, 1, 1);
const uint32_t kGateway = Ipv4Address(10, 12, 0, 1);
const uint32_t kClient = Ipv4Address(172, 20, 1, 2);

// Session up on a fresh bundle: its route writer hears exactly this plan's
// requests (the server's host route, then the lead's pair).
void RoutePlanTest() {
  TempRegistry registry;
  TestMainDeps services;
  CableGateway gateway;
  struct : RouteNotices {
    void Tell(const std::string&) override {}
  } notices;
  SessionRoutes routes(services.deps.routeReader, services.deps.routeWriter, gateway, notices);
  SessionRouteInputs in;
  in.serverAddress = kServer;
  in.cableGateway = kGateway;
  in.cableInterface = 2;
  in.adapterInterface = 5;
  in.adapterAddress = kClient;
  routes.ApplySessionUpPlan(in);
  EXPECT_EQ(services.routes.TakeRequests(),
            (std::vector<std::string>{"add 64.12.1.1/32 via 10.12.0.1 dev 2 metric 1",
                                      "add 0.0.0.0/1 dev 5 metric 1 src 172.20.1.2",
                                      "add 128.0.0.0/1 dev 5 metric 1 src 172.20.1.2"}));
}

// A fetch on a fresh bundle whose pages never come: its own box, once for
// its run, and its own flags and table left at rest.
void QuotaFetchTest() {
  TempRegistry registry;
  StoreText(kSettingsKeyPath, "Login", "jean");
  StoreText(kSettingsKeyPath, "ModemNumber", "AB:12");
  TestMainDeps services;
  MainDeps& deps = services.deps;
  EXPECT_EQ(deps.http.cache, &deps.hostAddressCache);
  QuotaFetchJob job = deps.QuotaFetch();
  job.getPage = [](const std::string&) -> HttpResponse* { return nullptr; };
  for (int run = 0; run < 2; ++run) {
    deps.quotaFlags.BeginFetch();
    EXPECT_EQ(QuotaFetchThread(job), 1);
  }
  const std::vector<ShownBox> shown = services.presenters.messageBoxes.Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, kQuotaConnectionMessage);
  EXPECT_EQ(services.waiter.Waits(), 12);
  EXPECT_FALSE(deps.quotaFlags.FetchRunning());
  EXPECT_FALSE(deps.quotaFlags.QuotasReady());
}

void RunInTurn(const std::vector<std::function<void()>>& tests) {
  for (const auto& test : tests) test();
}

TEST(MainDeps, RoutePlanTestThenQuotaFetchTest) {
  RunInTurn({RoutePlanTest, QuotaFetchTest, RoutePlanTest, QuotaFetchTest});
}

TEST(MainDeps, QuotaFetchTestThenRoutePlanTest) {
  RunInTurn({QuotaFetchTest, RoutePlanTest, QuotaFetchTest, RoutePlanTest});
}

}  // namespace
