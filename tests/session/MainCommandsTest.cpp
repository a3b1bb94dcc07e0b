// What the main window's commands do to AOL, the routes and the supervisor,
// and the addresses they hand to the browser and the mail program.

#include "session/MainCommands.h"

#include <gtest/gtest.h>

#include <functional>

#include "netinfo/Ipv4.h"
#include "netinfo/RoutePlans.h"
#include "netinfo/testing/RouteChanges.h"
#include "netinfo/testing/ScriptedMib.h"
#include "tests/platform/registry/TempRegistry.h"
#include "session/SessionSupervisor.h"
#include "session/testing/SupervisorTestAccess.h"
#include "tests/session/SessionParts.h"

namespace {

const uint32_t kCardGateway = Ipv4Address(192, 168, 1, 254);

class MainCommandsTest : public testing::Test, protected SessionParts {
 protected:
  MainCommandsTest() { mib.state.answerAnyGet = true; }

  std::vector<std::string> Changes() const { return RouteChangesOf(mib.state.requests); }

  TempRegistry registry;
  ScriptedMib mib;
  CableGateway gateway;
  SessionHooks hooks;
  SessionSupervisor supervisor{Context(), hooks};
  SessionState& state = SupervisorTestAccess::StateOf(supervisor);
  MainCommands commands{Context(), supervisor, mib, gateway};
};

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
      SessionHooks trailed = trail.Hooks();
      SessionSupervisor watcher(parts.Context(), trailed);
      MainCommands quit(parts.Context(), watcher, mib, gateway);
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

TEST_F(MainCommandsTest, KillAolEndsAolAndGivesTheDefaultRouteToTheLearntGateway) {
  gateway.Learn(kCardGateway);
  settings.rtc = 1;  // in telephone-modem mode too
  world.StartAol(777);
  commands.KillAol();
  EXPECT_EQ(processes.killed, std::vector<int>{777});
  EXPECT_FALSE(world.windows.IsWindow(world.frame)) << "asked to close";
  EXPECT_EQ(Changes(), (std::vector<std::string>{"delete 0.0.0.0", "add 0.0.0.0/0.0.0.0 via 192.168.1.254"}));
  EXPECT_TRUE(commands.UserKilledAol());
}

TEST_F(MainCommandsTest, KillAolAndTheEndOfTheSessionDoNothingWithoutAol) {
  commands.KillAol();
  commands.EndOfUserSession();
  EXPECT_TRUE(processes.killed.empty());
  EXPECT_TRUE(mib.state.requests.empty());
  EXPECT_FALSE(commands.UserKilledAol());
}

TEST_F(MainCommandsTest, EndOfTheUserSessionEndsAolAndRepairsTheRouteWhateverTheMode) {
  settings.rtc = 1;
  world.StartAol(778);
  commands.EndOfUserSession();
  EXPECT_EQ(processes.killed, std::vector<int>{778});
  EXPECT_EQ(Changes(), (std::vector<std::string>{"delete 0.0.0.0", "add 0.0.0.0/0.0.0.0 via 10.12.0.1"}))
      << "the built-in gateway, as none was ever learnt";
  EXPECT_FALSE(commands.UserKilledAol());
}

TEST_F(MainCommandsTest, TheDisplayGoingAwayRepairsTheRouteOnlyAfterASession) {
  gateway.Learn(kCardGateway);
  commands.EndWithoutDisplay();
  EXPECT_TRUE(Changes().empty()) << "no session: the routes are the cable's";
  state.sessionActive = 1;
  settings.rtc = 1;
  commands.EndWithoutDisplay();
  EXPECT_TRUE(Changes().empty()) << "a telephone modem's routes are never touched";
  settings.rtc = 0;
  commands.EndWithoutDisplay();
  EXPECT_EQ(Changes(), (std::vector<std::string>{"delete 0.0.0.0", "add 0.0.0.0/0.0.0.0 via 192.168.1.254"}));
  EXPECT_TRUE(processes.killed.empty()) << "AOL goes with the display";
}

TEST_F(MainCommandsTest, ResetPutsTheSupervisorBackToWatchingAndTouchesRoutesOnlyOverTheCable) {
  gateway.Learn(kCardGateway);
  for (int32_t rtc : {0, 1}) {
    SCOPED_TRACE(rtc);
    mib.state.requests.clear();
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
    const std::vector<std::string> overTheCable = {"delete 0.0.0.0", "add 0.0.0.0/0.0.0.0 via 192.168.1.254"};
    EXPECT_EQ(Changes(), rtc ? std::vector<std::string>() : overTheCable);
  }
}

TEST_F(MainCommandsTest, LearntGatewayOutlivesTheRunAndNoneIsNotLearnt) {
  EXPECT_EQ(CableGateway().ForRepair(), kBuiltInGateway);
  gateway.Learn(kCardGateway);
  gateway.Learn(0);  // as while a session holds the default route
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
