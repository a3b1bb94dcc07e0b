// The discovery of a session's addresses: the server among the TCP
// connections, the wait for the adapter's address, and the thread that hands
// its copy back.

#include <gtest/gtest.h>

#include <future>
#include <map>
#include <string>
#include <vector>

#include "netinfo/Ipv4.h"
#include "netinfo/testing/ScriptedMib.h"
#include "platform/clock/testing/CountingWaiter.h"
#include "session/ConnectionDiscovery.h"
#include "session/InterfaceArray.h"
#include "tests/platform/registry/TempRegistry.h"
#include "tests/session/ScriptedMachine.h"
#include "tests/session/SerialMib.h"
#include "tests/support/WaitFor.h"

namespace {

const uint32_t kServer = Ipv4Address(192, 0, 2, 10);
const uint32_t kOtherServer = Ipv4Address(192, 0, 2, 11);
const uint32_t kEarlierServer = Ipv4Address(64, 12, 1, 1);

// A pause that does not wait and does what the test says at each call.
class ScriptedWaiter final : public Waiter {
 public:
  explicit ScriptedWaiter(std::function<bool(int call)> onWait) : onWait_(std::move(onWait)) {}
  bool Wait(std::chrono::milliseconds) override { return onWait_(++calls); }
  int calls = 0;

 private:
  std::function<bool(int)> onWait_;
};

ScriptedMachine SessionMachine(std::vector<MachineConnection> connections, bool adapterHasAddress = true) {
  ScriptedMachine m;
  m.interfaces = {{1, "lo", "", Octets{127, 0, 0, 1}},
                  {2, "eth0", std::string("\x00\x50\xBA\x12\x34\x56", 6), Octets{10, 12, 0, 2}},
                  {3, "AOL Adapter", "", std::nullopt}};
  if (adapterHasAddress) m.interfaces[2].address = Octets{10, 200, 0, 5};
  m.defaultRoute = {{Octets{10, 12, 0, 1}, 2}};
  m.connections = std::move(connections);
  return m;
}

ReverseNameLookup Names(std::map<uint32_t, std::string> names) {
  return [names](uint32_t address) {
    const auto found = names.find(address);
    return found == names.end() ? std::string() : found->second;
  };
}

class DiscoveryTest : public ::testing::Test {
 protected:
  std::optional<DiscoveryRun> Discover(const ScriptedMachine& machine, const ReverseNameLookup& lookup,
                                       const std::string& dialerHost = "proxy.aol.com") {
    mib.state.objects = machine.Cells();
    return DiscoverAddresses(mib, waiter, bounds, lookup, "AOL Adapter", dialerHost, from, stop);
  }

  TempRegistry registry;
  ScriptedMib mib;
  CountingWaiter waiter;
  DiscoveryBounds bounds{std::chrono::milliseconds(1), 4, std::chrono::milliseconds(100)};
  DiscoveryRun from;
  WorkerStop stop;
};

TEST_F(DiscoveryTest, TheServerIsTheFirstEstablishedAolConnectionWhoseNameHoldsTheDialerHost) {
  struct Case {
    const char* what;
    std::vector<MachineConnection> connections;
    std::map<uint32_t, std::string> names;
    std::string dialerHost;
    uint32_t server;
  };
  const MachineConnection aol{{192, 0, 2, 10}};
  const MachineConnection other{{192, 0, 2, 11}};
  const std::vector<Case> cases = {
      {"name in another case", {aol}, {{kServer, "AC1.PROXY.AOL.COM"}}, "proxy.aol.com", kServer},
      {"port 5200", {{{192, 0, 2, 10}, 5200}}, {{kServer, "ac1.proxy.aol.com"}}, "proxy.aol.com", kServer},
      {"not established, or another port",
       {{{192, 0, 2, 10}, 5190, 6}, {{192, 0, 2, 11}, 80}}, {{kServer, "ac1.proxy.aol.com"},
        {kOtherServer, "ac2.proxy.aol.com"}}, "proxy.aol.com", kEarlierServer},
      {"the first that matches", {aol, other}, {{kServer, "ac1.proxy.aol.com"}, {kOtherServer, "ac2.proxy.aol.com"}},
       "proxy.aol.com", kServer},
      {"a name without the dialer host is skipped", {aol, other},
       {{kServer, "www.example.test"}, {kOtherServer, "ac2.proxy.aol.com"}}, "proxy.aol.com", kOtherServer},
      {"no reverse name: the dotted text holds a numeric dialer host", {aol}, {{kServer, "192.0.2.10"}}, "192.0.2",
       kServer},
      {"an empty name", {aol}, {{kServer, ""}}, "", kEarlierServer},
      {"no AOL connection at all: the earlier server stays", {}, {}, "proxy.aol.com", kEarlierServer},
  };
  for (const Case& c : cases) {
    from.results.serverAddress = kEarlierServer;
    from.results.serverAddressText = " 64. 12.  1.  1";
    const auto found = Discover(SessionMachine(c.connections), Names(c.names), c.dialerHost);
    ASSERT_TRUE(found) << c.what;
    EXPECT_EQ(found->results.serverAddress, c.server) << c.what;
    EXPECT_EQ(found->results.serverAddressText,
              c.server == kServer ? "192.  0.  2. 10" : c.server == kOtherServer ? "192.  0.  2. 11" : " 64. 12.  1.  1")
        << c.what;
  }
}

TEST_F(DiscoveryTest, WaitsForTheAdaptersAddressWithAPauseBetweenLooks) {
  const ScriptedMachine without = SessionMachine({}, false);
  const ScriptedMachine with = SessionMachine({}, true);
  ScriptedWaiter slowAdapter([&](int call) {
    if (call == 2) mib.state.objects = with.Cells();  // the adapter's address comes during the second pause
    return true;
  });
  mib.state.objects = without.Cells();
  const auto found =
      DiscoverAddresses(mib, slowAdapter, bounds, Names({}), "AOL Adapter", "proxy.aol.com", from, stop);
  ASSERT_TRUE(found);
  EXPECT_EQ(slowAdapter.calls, 2);
  EXPECT_EQ(found->results.interfaces.size(), 3u);
  EXPECT_EQ(found->results.adapters.aolAdapterIndex, 2);
  EXPECT_EQ(found->results.adapters.adapterAddress, Ipv4Address(10, 200, 0, 5));
  EXPECT_EQ(found->results.clientAddress, Ipv4Address(10, 200, 0, 5));
  EXPECT_EQ(found->results.clientAddressText, " 10.200.  0.  5");
  EXPECT_EQ(found->results.adapters.cardGateway, Ipv4Address(10, 12, 0, 1));
  EXPECT_EQ(found->cardSelected, 1);
}

TEST_F(DiscoveryTest, GivesUpAtTheBoundWhenThePauseIsCutOrWhenAskedToStop) {
  const ScriptedMachine noAddress = SessionMachine({{{192, 0, 2, 10}}}, false);
  EXPECT_FALSE(Discover(noAddress, Names({})));
  EXPECT_EQ(waiter.Waits(), bounds.addressAttempts - 1) << "a pause between two looks, none after the last";
  EXPECT_EQ(waiter.LastPause(), bounds.addressPause);

  ScriptedWaiter programEnding([](int) { return false; });
  mib.state.objects = noAddress.Cells();
  EXPECT_FALSE(DiscoverAddresses(mib, programEnding, bounds, Names({}), "AOL Adapter", "", from, stop));
  EXPECT_EQ(programEnding.calls, 1);

  // The session ends during a reverse look-up.
  const ReverseNameLookup endsTheSession = [&](uint32_t) {
    stop.Request();
    return std::string("ac1.proxy.aol.com");
  };
  EXPECT_FALSE(Discover(SessionMachine({{{192, 0, 2, 10}}}), endsTheSession));
}

TEST_F(DiscoveryTest, UnderWineNoAdapterAddressWithinItsLooksIsASessionWithoutAnAdapter) {
  bounds.addressAttemptsUnderWine = 3;
  from.clientUnderWine = true;
  const auto found = Discover(SessionMachine({{{192, 0, 2, 10}}}, false),
                              Names({{kServer, "ac1.proxy.aol.com"}}));
  ASSERT_TRUE(found);
  EXPECT_EQ(waiter.Waits(), 2);
  EXPECT_TRUE(found->results.withoutAolAdapter);
  EXPECT_EQ(found->results.serverAddress, kServer);
  EXPECT_EQ(found->results.clientAddress, Ipv4Address(10, 12, 0, 2)) << "the card's own";
  EXPECT_EQ(found->results.clientAddressText, " 10. 12.  0.  2");
  EXPECT_EQ(found->results.adapters.adapterAddress, 0u);

  // One that brings its adapter in time is an ordinary session.
  const auto withAdapter = Discover(SessionMachine({{{192, 0, 2, 10}}}, true), Names({{kServer, "ac1.proxy.aol.com"}}));
  ASSERT_TRUE(withAdapter);
  EXPECT_FALSE(withAdapter->results.withoutAolAdapter);
  EXPECT_EQ(withAdapter->results.clientAddress, Ipv4Address(10, 200, 0, 5));
}

TEST(AdoptDiscovery, KeepsThePreviousSamplesOfAnArrayOfTheSameSize) {
  DiscoveryResults mine;
  mine.interfaces.resize(2);
  mine.interfaces[1].previousOctetsIn = 500;
  mine.interfaces[1].previousOctetsOut = 600;
  int32_t cardSelected = -1;

  DiscoveryRun found;
  found.results.interfaces.resize(2);
  found.results.interfaces[1].octetsIn = 900;
  found.results.interfaces[1].previousOctetsIn = 1;
  found.results.serverAddress = kServer;
  found.cardSelected = 1;
  AdoptDiscovery(mine, cardSelected, DiscoveryRun(found));
  EXPECT_EQ(mine.interfaces[1].octetsIn, 900u);
  EXPECT_EQ(mine.interfaces[1].previousOctetsIn, 500u);
  EXPECT_EQ(mine.interfaces[1].previousOctetsOut, 600u);
  EXPECT_EQ(mine.serverAddress, kServer);
  EXPECT_EQ(cardSelected, 1);

  // A table that changed size comes fresh: its samples start from zero.
  found.results.interfaces.resize(3);
  AdoptDiscovery(mine, cardSelected, std::move(found));
  EXPECT_EQ(mine.interfaces[1].previousOctetsIn, 1u);
}

// The thread: its own copies, its answer under the run's lock, then the flag.
class DiscoveryThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mib.scripted.state.objects = SessionMachine({{{192, 0, 2, 10}}}).Cells();
    RefreshInterfaceArray(mib, mine.interfaces);
  }
  void TearDown() override {
    try {
      lookupMayEnd.set_value();
    } catch (const std::future_error&) {
      // the test let the look-ups end already
    }
    discovery.WaitForWorkers();
  }

  TempRegistry registry;
  SerialMib mib;
  CountingWaiter waiter;
  SessionState state;
  DiscoveryResults mine;
  std::promise<void> lookupMayEnd;
  std::shared_future<void> lookupEnds = lookupMayEnd.get_future().share();
  ReverseNameLookup blockingLookup = [ends = lookupEnds](uint32_t) {
    ends.wait();
    return std::string("ac1.proxy.aol.com");
  };
  ConnectionDiscovery discovery{mib, waiter, state.discoveryDone, DiscoveryBounds{}, blockingLookup};
};

TEST_F(DiscoveryThreadTest, HandsItsCopyBackOnceDoneIsSet) {
  state.discoveryDone.Raise();  // left from a run before
  discovery.StartDiscovery({mine, -1}, "AOL Adapter", "proxy.aol.com");
  EXPECT_FALSE(state.discoveryDone.Raised()) << "cleared at the start";
  EXPECT_FALSE(discovery.TakeResult()) << "nothing before the flag";
  lookupMayEnd.set_value();
  ASSERT_TRUE(WaitFor([&] { return state.discoveryDone.Raised(); }));
  const auto found = discovery.TakeResult();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->results.serverAddress, kServer);
  EXPECT_EQ(found->results.clientAddress, Ipv4Address(10, 200, 0, 5));
  EXPECT_FALSE(discovery.TakeResult()) << "taken once";
  EXPECT_EQ(mine.serverAddress, 0u) << "the main window's copy is the UI thread's to change";
}

TEST_F(DiscoveryThreadTest, ASessionThatEndsMeanwhileGetsNoAddresses) {
  discovery.StartDiscovery({mine, -1}, "AOL Adapter", "proxy.aol.com");
  discovery.GiveUp();
  lookupMayEnd.set_value();
  discovery.WaitForWorkers();
  EXPECT_FALSE(state.discoveryDone.Raised());
  EXPECT_FALSE(discovery.TakeResult());
}

TEST_F(DiscoveryThreadTest, ANewDiscoveryLetsTheOldOneGo) {
  discovery.StartDiscovery({mine, -1}, "AOL Adapter", "proxy.aol.com");
  mine.serverAddress = kEarlierServer;
  discovery.StartDiscovery({mine, -1}, "AOL Adapter", "no.such.host");
  lookupMayEnd.set_value();
  ASSERT_TRUE(WaitFor([&] { return state.discoveryDone.Raised(); }));
  discovery.WaitForWorkers();
  const auto found = discovery.TakeResult();
  ASSERT_TRUE(found);
  EXPECT_EQ(found->results.serverAddress, kEarlierServer) << "the second run's answer, not the first's";
}

}  // namespace
