// No peer can hold a caller longer than the time-outs.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "tests/http/support/HttpFixture.h"
#include "tests/support/Command.h"

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

constexpr milliseconds kShort{400};
constexpr milliseconds kSlack{700};  // scheduling, thread start-up, sanitizer

milliseconds Since(Clock::time_point start) {
  return std::chrono::duration_cast<milliseconds>(Clock::now() - start);
}

TEST_F(HttpGetTest, SilentServerCostsAtMostTheReceiveTimeout) {
  ServerScript silent;
  silent.closeAfter = false;
  LocalHttpServer server("127.0.0.2", silent);
  ASSERT_TRUE(server.Listening());
  options_.receiveTimeout = kShort;
  const auto start = Clock::now();
  EXPECT_EQ(Get("http://www.test/"), nullptr);
  EXPECT_GE(Since(start), kShort - milliseconds(50));
  EXPECT_LT(Since(start), kShort + kSlack);
}

TEST_F(HttpGetTest, ServerStallingMidReplyCostsAtMostOneMoreReceiveTimeout) {
  ServerScript stalling = ReplyWith("HTTP/1.0 200 OK\r\n\r\n<html>");
  stalling.closeAfter = false;
  LocalHttpServer server("127.0.0.2", stalling);
  ASSERT_TRUE(server.Listening());
  options_.receiveTimeout = kShort;
  const auto start = Clock::now();
  EXPECT_EQ(Get("http://www.test/"), nullptr);  // all received so far is dropped
  EXPECT_LT(Since(start), kShort + kSlack);
}

TEST_F(HttpGetTest, ServerTricklingItsReplyCostsAtMostTheExchangeTimeout) {
  // A byte every 100 ms never lets one receive time out.
  ServerScript trickle = ReplyWith("HTTP/1.0 200 OK\r\n\r\n");
  for (int i = 0; i < 40; ++i) trickle.writes.push_back({"x", milliseconds(100)});
  LocalHttpServer server("127.0.0.2", trickle);
  ASSERT_TRUE(server.Listening());
  options_.receiveTimeout = kShort;
  options_.exchangeTimeout = 2 * kShort;
  const auto start = Clock::now();
  EXPECT_EQ(Get("http://www.test/"), nullptr);
  EXPECT_GE(Since(start), 2 * kShort - milliseconds(50));
  EXPECT_LT(Since(start), 2 * kShort + kSlack);
}

TEST_F(HttpGetTest, DroppedConnectionAttemptCostsAtMostTheConnectTimeout) {
  // Packets for 10.99.0.0/24 loop back through lo and are dropped there, as
  // the address is nobody's: the SYN is never answered.
  ASSERT_TRUE(RunProgram({"ip", "route", "add", "10.99.0.0/24", "dev", "lo"}));
  options_.resolver = [](const std::string&) { return std::optional<uint32_t>(htonl(0x0a630007u)); };
  options_.connectTimeout = kShort;
  const auto start = Clock::now();
  EXPECT_EQ(Get("http://dropped.test/"), nullptr);
  EXPECT_GE(Since(start), kShort - milliseconds(50));
  EXPECT_LT(Since(start), kShort + kSlack);
  EXPECT_TRUE(RunProgram({"ip", "route", "del", "10.99.0.0/24", "dev", "lo"}));
}

// Whether host names go to DNS at all, as the system resolver is set up here.
bool HostsLookUpDns() {
  std::ifstream conf("/etc/nsswitch.conf");
  for (std::string line; std::getline(conf, line);) {
    if (line.rfind("hosts:", 0) == 0) {
      return line.find(" dns") != std::string::npos;
    }
  }
  return true;  // no nsswitch.conf: files, then DNS
}

// The first name server of resolv.conf, where the system resolver sends its
// first query.
std::string FirstNameServer() {
  std::ifstream conf("/etc/resolv.conf");
  for (std::string line; std::getline(conf, line);) {
    std::istringstream words(line);
    std::string key, value;
    if (words >> key >> value && key == "nameserver") {
      return value;
    }
  }
  return "127.0.0.1";  // the resolver's own choice when none is named
}

TEST_F(HttpGetTest, UnansweredNameServerCostsAtMostTheLookupTimeout) {
  // A name server that takes every query and answers none.
  const std::string nameServer = FirstNameServer();
  if (!HostsLookUpDns() || nameServer.find(':') != std::string::npos) {
    GTEST_SKIP() << "the system resolver here does not query an IPv4 name server first";
  }
  RunProgram({"ip", "address", "add", nameServer + "/32", "dev", "lo"});
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(53);
  ASSERT_EQ(inet_pton(AF_INET, nameServer.c_str(), &local.sin_addr), 1);
  ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local), 0);
  options_.resolver = nullptr;
  options_.lookupTimeout = kShort;
  const auto start = Clock::now();
  HttpResponsePtr response = Get("http://slow-name.example/");
  EXPECT_GE(Since(start), kShort - milliseconds(50));  // the query really went unanswered
  EXPECT_LT(Since(start), kShort + kSlack);
  ASSERT_NE(response, nullptr);  // an unknown host gives an empty response
  EXPECT_EQ(response->length, 0);
  EXPECT_EQ(cache_.Size(), 0u);
  close(fd);
}

}  // namespace
