// A route-plan test and a quota-fetch test, each on a bundle of its own, in
// one process and in either order: what one does never reaches the other.

#include "session/MainDeps.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "netinfo/Ipv4.h"
#include "netinfo/RoutePlans.h"
#include "tests/quota/QuotaFixture.h"
#include "tests/session/TestMainDeps.h"

namespace {

const uint32_t kServer = Ipv4Address(64, 12, 1, 1);
const uint32_t kGateway = Ipv4Address(10, 12, 0, 1);
const uint32_t kClient = Ipv4Address(172, 20, 1, 2);

// Session up on a fresh bundle: its agent hears exactly this plan's requests
// (a host route, then the default route read, removed and set again).
void RoutePlanTest() {
  TestMainDeps services;
  ScriptedAgentState& agent = services.mib.state;
  agent.answerAnyGet = true;
  ApplySessionUpPlan(services.deps.mib, kServer, kGateway, kClient, RoutePlanOptions{});
  std::vector<uint8_t> types;
  for (const ScriptedRequest& request : agent.requests) types.push_back(request.type);
  EXPECT_EQ(types, (std::vector<uint8_t>{kSnmpSet, kSnmpGet, kSnmpSet, kSnmpSet}));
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
