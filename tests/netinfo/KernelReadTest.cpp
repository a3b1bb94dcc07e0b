// The readers against what ip(8) shows of the same private world.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <regex>
#include <vector>

#include "netinfo/AddressTable.h"
#include "netinfo/InterfaceTable.h"
#include "netinfo/RouteTable.h"
#include "netinfo/TcpConnections.h"
#include "tests/netinfo/KernelTestFixture.h"

namespace {

// The first value of a key in ip's JSON output ("key":value or "key":"value").
std::string JsonValue(const std::string& json, const std::string& key) {
  const std::regex re("\"" + key + "\":\"?([^\",}]*)");
  std::smatch m;
  return std::regex_search(json, m, re) ? m[1].str() : std::string();
}

uint64_t JsonCounter(const std::string& json, const std::string& direction) {
  const std::regex re("\"" + direction + "\":\\{\"bytes\":([0-9]+)");
  std::smatch m;
  return std::regex_search(json, m, re) ? std::stoull(m[1].str()) : ~0ull;
}

std::string MacText(const uint8_t* a) {
  char t[32];
  std::snprintf(t, sizeof t, "%02x:%02x:%02x:%02x:%02x:%02x", a[0], a[1], a[2], a[3], a[4], a[5]);
  return t;
}

uint32_t Parse(const std::string& dotted) {
  in_addr a{};
  inet_pton(AF_INET, dotted.c_str(), &a);
  return a.s_addr;
}

std::vector<InterfaceEntry> ReadAll(MibAccess& mib) {
  const int count = MibCountInterfaces(mib);
  std::vector<InterfaceEntry> interfaces(static_cast<size_t>(count));
  EXPECT_EQ(MibReadInterfaces(mib, interfaces.data(), count), 1);
  EXPECT_EQ(MibReadAddresses(mib, interfaces.data(), count), 1);
  EXPECT_EQ(MibFindDefaultGateway(mib, interfaces.data(), count), 1);
  return interfaces;
}

TEST_F(KernelTest, ReadersShowWhatIpShows) {
  const std::string links = MustRun({"ip", "-o", "link", "show"});
  const auto before = ReadAll(mib);
  ASSERT_EQ(before.size(), static_cast<size_t>(std::count(links.begin(), links.end(), '\n')));

  const std::string gatewayDev = JsonValue(MustRun({"ip", "-j", "route", "show", "default"}), "dev");
  ASSERT_EQ(gatewayDev, "veth0");
  std::vector<std::string> seen;
  for (size_t i = 0; i < before.size(); ++i) {
    const InterfaceEntry& e = before[i];
    char nameBuffer[IF_NAMESIZE] = {};
    ASSERT_NE(if_indextoname(static_cast<unsigned>(e.interfaceIndex), nameBuffer), nullptr) << e.interfaceIndex;
    const std::string name = nameBuffer;
    seen.push_back(name);
    const std::string link = MustRun({"ip", "-j", "-s", "link", "show", "dev", name});
    const std::string alias = JsonValue(link, "ifalias");
    EXPECT_STREQ(e.description, alias.empty() ? name.c_str() : alias.c_str());
    if (name == "veth0") {
      EXPECT_EQ(MacText(e.physicalAddress), JsonValue(link, "address"));
      EXPECT_EQ(e.type, 6);
    } else if (name == "lo" || name == "aol0") {
      EXPECT_EQ(std::vector<uint8_t>(e.physicalAddress, e.physicalAddress + 8), std::vector<uint8_t>(8, 0)) << name;
    }
    EXPECT_EQ(e.mtu, std::stoi(JsonValue(link, "mtu")));
    // The kernel keeps no queue length, only the queue's capacity (txqlen).
    EXPECT_EQ(e.outQueueLength, 0u) << name;
    // Counters move: they lie between ip's figures before and after ours.
    const auto now = ReadAll(mib);
    const std::string after = MustRun({"ip", "-j", "-s", "link", "show", "dev", name});
    EXPECT_GE(now[i].octetsIn, static_cast<uint32_t>(JsonCounter(link, "rx")));
    EXPECT_LE(now[i].octetsIn, static_cast<uint32_t>(JsonCounter(after, "rx")));
    EXPECT_GE(now[i].octetsOut, static_cast<uint32_t>(JsonCounter(link, "tx")));
    EXPECT_LE(now[i].octetsOut, static_cast<uint32_t>(JsonCounter(after, "tx")));

    const std::string addr = MustRun({"ip", "-j", "-4", "addr", "show", "dev", name});
    const std::string local = JsonValue(addr, "local");
    if (local.empty()) {
      EXPECT_EQ(e.address.present, 0) << name;
      continue;
    }
    EXPECT_EQ(e.address.address, Parse(local)) << name;
    const int prefix = std::stoi(JsonValue(addr, "prefixlen"));
    EXPECT_EQ(e.address.netMask, prefix ? htonl(~0u << (32 - prefix)) : 0u) << name;
    EXPECT_EQ(e.address.defaultGateway, name == gatewayDev ? kCableGateway : 0u) << name;
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"aol0", "lo", "veth0", "veth1"}));
}

TEST_F(KernelTest, ConnectionToPort5190IsEstablished) {
  Connection5190 c;
  ASSERT_TRUE(c.Open());

  TcpConnectionList list;
  ASSERT_EQ(MibReadTcpConnections(mib, &list), 1);
  int found = 0, listening = 0;
  for (TcpConnection* n = list.First(); n != list.End(); n = n->next) {
    if (n->remotePort == 5190) {
      ++found;
      EXPECT_EQ(n->state, 5);
      EXPECT_EQ(n->remoteAddress, kCardAddress);
      EXPECT_EQ(n->localAddress, c.mine.sin_addr.s_addr);
      EXPECT_EQ(n->localPort, ntohs(c.mine.sin_port));
    }
    if (n->localPort == 5190 && n->state == 2) ++listening;
  }
  EXPECT_EQ(found, 1);
  EXPECT_EQ(listening, 1);
}

// The build puts the agent module beside the programs, where the layer
// looks for it when no variable names another file.
TEST(MibAgentBesideTheProgram, OpensWithoutTheVariable) {
  unsetenv(kMibAgentVariable);
  ASSERT_EQ(MibAgentPath(), AGENT_PATH);
  MibAgent mib;
  ASSERT_EQ(MibOpen(mib, MibAgentPath()), 1);
  EXPECT_GT(MibCountInterfaces(mib), 0) << "loopback at least";
  MibClose(mib);
}

}  // namespace
