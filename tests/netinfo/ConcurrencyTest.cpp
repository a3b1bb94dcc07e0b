// Walks from two threads at once through the real agent, as the discovery
// worker and the readouts do, reverse look-ups beside them, and a thread in
// a network namespace of its own.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "netinfo/AddressTable.h"
#include "netinfo/HostName.h"
#include "netinfo/InterfaceTable.h"
#include "netinfo/RouteTable.h"
#include "netinfo/TcpConnections.h"
#include "tests/netinfo/KernelTestFixture.h"

namespace {

TEST_F(KernelTest, TwoThreadsWalkTheTablesAtOnce) {
  auto reader = [this](int* failures) {
    for (int round = 0; round < 25; ++round) {
      const int count = MibCountInterfaces(mib);
      std::vector<InterfaceEntry> interfaces(static_cast<size_t>(count));
      if (count != 4 || MibReadInterfaces(mib, interfaces.data(), count) != 1 ||
          MibReadAddresses(mib, interfaces.data(), count) != 1 ||
          MibFindDefaultGateway(mib, interfaces.data(), count) != 1) {
        ++*failures;
      }
      TcpConnectionList list;
      if (MibReadTcpConnections(mib, &list) != 1) ++*failures;
      char name[256];
      HostNameOf(0, Ipv4Address(127, 0, 0, 1), name, sizeof name);
    }
  };
  int failuresA = 0, failuresB = 0;
  std::thread a(reader, &failuresA);
  std::thread b(reader, &failuresB);
  a.join();
  b.join();
  EXPECT_EQ(failuresA, 0);
  EXPECT_EQ(failuresB, 0);
}

// A thread in a namespace of its own sees its own connections, as it sees
// its own interfaces and routes.
TEST(KernelThreadWorld, TcpTableIsThatOfTheReadingThread) {
  MibAgent mib;
  ASSERT_EQ(MibOpen(mib, AGENT_PATH), 1);
  std::string why;
  int found = -1;
  std::thread([&] {
    KernelWorld world;
    why = world.Enter();
    Connection5190 c;
    if (!why.empty() || !c.Open()) return;
    TcpConnectionList list;
    if (MibReadTcpConnections(mib, &list) != 1) return;
    found = 0;
    for (TcpConnection* n = list.First(); n != list.End(); n = n->next) {
      if (n->remotePort == 5190 && n->localPort == ntohs(c.mine.sin_port)) ++found;
    }
  }).join();
  MibClose(mib);
  if (!why.empty()) GTEST_SKIP() << why;
  EXPECT_EQ(found, 1);
}

// Each caller waits its millisecond and goes on with the dotted text (the
// documentation range has no names), while its look-up ends alone.
TEST(HostNameThreads, LookupsThatOutliveTheirWaitAreHarmless) {
  std::vector<std::thread> callers;
  std::string names[4];
  for (int i = 0; i < 4; ++i) {
    callers.emplace_back([i, &names] {
      char name[256];
      names[i] = HostNameOf(0, Ipv4Address(192, 0, 2, static_cast<uint8_t>(10 + i)), name, sizeof name,
                            std::chrono::milliseconds(1));
    });
  }
  for (auto& t : callers) t.join();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(names[i], "192.0.2." + std::to_string(10 + i)) << i;
}

}  // namespace
