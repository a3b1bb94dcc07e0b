// What the main window's commands do to AOL, the routes and the supervisor,
// and the addresses they hand to the browser and the mail program.

#include "session/MainCommands.h"

#include <gtest/gtest.h>

#include <functional>

#include "netinfo/Ipv4.h"
#include "netinfo/RoutePlans.h"
#include "tests/platform/registry/TempRegistry.h"
#include "session/SessionSupervisor.h"
#include "session/testing/SupervisorTestAccess.h"
#include "tests/session/SessionFakes.h"
#include "tests/session/SessionParts.h"

namespace {

const uint32_t kCardGateway = Ipv4Address(192, 168, 1, 254);
constexpr int32_t kCard = 2;
constexpr int32_t kAdapter = 5;

RouteRow Row(uint32_t destination, uint32_t prefix, uint32_t gateway, int32_t device, uint32_t metric,
             uint8_t protocol) {
  RouteRow row;
  row.destination = destination;
  row.prefixLength = prefix;
  row.gateway = gateway;
  row.interfaceIndex = device;
  row.priority = metric;
  row.protocol = protocol;
  return row;
}

class MainCommandsTest : public testing::Test, protected SessionParts {
 protected:
  // The cable card's network, and its default route unless told otherwise.
  void Cable(bool withDefault = true) {
    routes.kernel.table = {Row(Ipv4Address(192, 168, 1, 0), 24, 0, kCard, 0, 2)};
    if (withDefault) routes.kernel.table.push_back(Row(0, 0, kCardGateway, kCard, 100, 16));
  }
  // The session's routes set, as the session-up plan leaves them.
  void SessionUp() {
    SessionRouteInputs in;
    in.serverAddress = Ipv4Address(192, 0, 2, 10);
    in.cableGateway = kCardGateway;
    in.cableInterface = kCard;
    in.adapterInterface = kAdapter;
    in.adapterAddress = Ipv4Address(10, 200, 0, 5);
    ASSERT_TRUE(routes.routes.ApplySessionUpPlan(in));
    state.sessionActive = 1;
    routes.kernel.TakeRequests();
  }
  std::vector<std::string> Changes() { return routes.kernel.TakeRequests(); }

  TempRegistry registry;
  MemorySessionRoutes routes;
  SessionHooks hooks;
  SessionSupervisor supervisor{Context(), hooks};
  SessionState& state = SupervisorTestAccess::StateOf(supervisor);
  MainCommands commands{Context(), supervisor, routes.routes};
};

const std::vector<std::string> kSessionRoutesGo = {"remove 0.0.0.0/1 dev 5 metric 1 src 10.200.0.5",
                                                   "remove 128.0.0.0/1 dev 5 metric 1 src 10.200.0.5",
                                                   "remove 192.0.2.10/32 via 192.168.1.254 dev 2 metric 1"};

TEST_F(MainCommandsTest, QuitAsksOnlyWhileConnectedOverTheCableAndAolWasNotKilled) {
  const struct {
    int32_t connected, rtc;
    bool asks;
  } cases[] = {{1, 0, true}, {0, 0, false}, {1, 1, false}, {0, 1, false}};
  for (const auto& c : cases) {
    state.connectedCaptionSeen = c.connected;
    settings.rtc = c.rtc;
    EXPECT_EQ(commands.QuitNeedsQuestion(), c.asks) << c.connected << " " << c.rtc;
  }
  state.connectedCaptionSeen = 1;
  settings.rtc = 0;
  world.StartAol(777);
  commands.KillAol();
  EXPECT_FALSE(commands.QuitNeedsQuestion()) << "no question after Kill AOL";
}

// The question follows the supervisor's view of AOL: once AOL has ended,
// whichever way, it is no longer asked; a session that is back asks again.
TEST_F(MainCommandsTest, QuitAsksNoMoreOnceAolHasEndedWhicheverWay) {
  const struct {
    const char* end;
    std::function<void(AolWorld&)> act;
  } ends[] = {
      {"signed off: the welcome window gone", [](AolWorld& w) { w.RemoveChildren(); }},
      {"closed, crashed or killed: AOL's main window gone", [](AolWorld& w) { w.windows.Remove(w.frame); }},
  };
  for (const auto& end : ends) {
    for (bool recognised : {true, false}) {  // or the caption still being confirmed
      SessionParts parts;
      parts.settings.autoStart = 0;
      HookTrail trail;
      SessionHooks trailHooks = trail.Hooks();
      SessionSupervisor watcher(parts.Context(), trailHooks);
      MemorySessionRoutes ownRoutes;
      MainCommands quit(parts.Context(), watcher, ownRoutes.routes);
      parts.world.StartAol();
      parts.world.AddWelcome();
      for (int tick = 0; tick < (recognised ? 6 : 2); ++tick) watcher.Tick();
      ASSERT_EQ(watcher.State().sessionActive, recognised ? 1 : 0) << end.end;
      ASSERT_TRUE(quit.QuitNeedsQuestion()) << end.end << ": connected";
      end.act(parts.world);
      watcher.Tick();
      EXPECT_FALSE(quit.QuitNeedsQuestion()) << end.end << (recognised ? "" : ", before recognition");
      if (parts.world.windows.IsWindow(parts.world.frame)) {
        parts.world.AddWelcome();  // signed on again
        watcher.Tick();
        EXPECT_TRUE(quit.QuitNeedsQuestion()) << end.end << ": connected again";
      }
    }
  }
}

TEST_F(MainCommandsTest, KillAolEndsAolAndTakesAwayExactlyTheSessionsRoutes) {
  Cable();
  SessionUp();
  settings.rtc = 1;  // in telephone-modem mode too
  world.StartAol(777);
  commands.KillAol();
  EXPECT_EQ(processes.killed, std::vector<int>{777});
  EXPECT_FALSE(world.windows.IsWindow(world.frame)) << "asked to close";
  EXPECT_EQ(Changes(), kSessionRoutesGo) << "the cable's own default route stays as it was";
  EXPECT_TRUE(routes.routes.Journal().Empty());
  EXPECT_TRUE(commands.UserKilledAol());
}

TEST_F(MainCommandsTest, KillAolAndTheEndOfTheSessionDoNothingWithoutAol) {
  Cable(false);
  commands.KillAol();
  commands.EndOfUserSession();
  EXPECT_TRUE(processes.killed.empty());
  EXPECT_TRUE(Changes().empty());
  EXPECT_FALSE(commands.UserKilledAol());
}

TEST_F(MainCommandsTest, EndOfTheUserSessionEndsAolAndRepairsATableLeftWithoutADefaultRoute) {
  Cable(false);
  settings.rtc = 1;
  world.StartAol(778);
  commands.EndOfUserSession();
  EXPECT_EQ(processes.killed, std::vector<int>{778});
  EXPECT_EQ(Changes(), std::vector<std::string>{"add 0.0.0.0/0 via 10.12.0.1 metric 1"})
      << "the built-in gateway, as none was ever learnt";
  EXPECT_FALSE(commands.UserKilledAol());
}

TEST_F(MainCommandsTest, TheDisplayGoingAwayGivesTheRoutesBackOnlyAfterASession) {
  Cable();
  commands.EndWithoutDisplay();
  EXPECT_TRUE(Changes().empty()) << "no session: the routes are the cable's";
  SessionUp();
  settings.rtc = 1;
  commands.EndWithoutDisplay();
  EXPECT_TRUE(Changes().empty()) << "a telephone modem's routes are never touched";
  settings.rtc = 0;
  commands.EndWithoutDisplay();
  EXPECT_EQ(Changes(), kSessionRoutesGo);
  EXPECT_TRUE(processes.killed.empty()) << "AOL goes with the display";
}

TEST_F(MainCommandsTest, ResetPutsTheSupervisorBackToWatchingAndTouchesRoutesOnlyOverTheCable) {
  for (int32_t rtc : {1, 0}) {
    SCOPED_TRACE(rtc);
    Cable();
    SessionUp();
    settings.rtc = rtc;
    state.sessionActive = 1;
    state.typePasswordPending = 1;
    state.launchPending = 1;
    state.confirmCountdown = 0;
    commands.Reset();
    EXPECT_EQ(state.sessionActive, 0);
    EXPECT_EQ(state.typePasswordPending, 0);
    EXPECT_EQ(state.launchPending, 0);
    EXPECT_EQ(state.confirmCountdown, kConfirmTicks);
    EXPECT_EQ(Changes(), rtc ? std::vector<std::string>() : kSessionRoutesGo);
  }
}

TEST_F(MainCommandsTest, LearntGatewayOutlivesTheRunAndNoneIsNotLearnt) {
  CableGateway& gateway = routes.gateway;
  EXPECT_EQ(CableGateway().ForRepair(), kBuiltInGateway);
  gateway.Learn(kCardGateway);
  gateway.Learn(0);  // no gateway found
  EXPECT_EQ(gateway.ForRepair(), kCardGateway);
  EXPECT_EQ(CableGateway().ForRepair(), kCardGateway) << "the next run finds it in the store";
}

TEST(BannerLinkTest, OnlyWebAndMailAddressesAreOpened) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"http://www.kovra.com/news.php?id=3", "http://www.kovra.com/news.php?id=3"},
      {"HTTPS://www.kovra.com/", "HTTPS://www.kovra.com/"},
      {"mailto:support@kovra.com", "mailto:support@kovra.com"},
      {"mail:support@kovra.com", "mailto:support@kovra.com"},
      {"Mail:x", "mailto:x"},
      {"file:///etc/passwd", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
      {"/usr/bin/xterm", std::nullopt},
      {"-e", std::nullopt},
      {"", std::nullopt},
      {"http://", std::nullopt},
      {"mail:", std::nullopt},
      {"http://a b", std::nullopt},
      {"http://a\r\n", std::nullopt},
      {"httpx://a", std::nullopt},
  };
  for (const auto& [link, target] : cases) EXPECT_EQ(BannerLinkTarget(link), target) << link;
}

TEST(MakersHomeTest, IsTheSitePageOnTheSiteHost) {
  Settings settings;
  EXPECT_EQ(MakersHomeUrl(settings), "http://www.kovra.com/index.php?orvandile=1");
  settings.siteHost = "site.test";
  EXPECT_EQ(MakersHomeUrl(settings), "http://site.test/index.php?orvandile=1");
}

}  // namespace
