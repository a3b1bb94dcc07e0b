// Bursts through a veth pair to a peer namespace that the test makes.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <future>
#include <regex>
#include <sstream>

#include "keepalive/Pinger.h"
#include "platform/UniqueFd.h"
#include "tests/keepalive/PeerNetwork.h"

namespace {

// Echo requests this namespace's kernel has sent, from /proc/net/snmp.
long OutEchos() {
  std::ifstream snmp("/proc/net/snmp");
  std::string header, values;
  while (std::getline(snmp, header) && std::getline(snmp, values)) {
    if (header.rfind("Icmp:", 0) != 0) {
      continue;
    }
    std::istringstream names(header), numbers(values);
    std::string name, number;
    while (names >> name && numbers >> number) {
      if (name == "OutEchos") {
        return std::stol(number);
      }
    }
  }
  return -1;
}

struct Burst {
  int result;
  std::string out;
  std::string err;
  double seconds;
};

Burst RunPingHost(const std::string& host, int requests) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const auto start = std::chrono::steady_clock::now();
  Burst burst{};
  burst.result = PingHost(host, requests);
  burst.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  burst.out = testing::internal::GetCapturedStdout();
  burst.err = testing::internal::GetCapturedStderr();
  return burst;
}

// Runs in the peer: answers `requests` echo requests itself, with the
// identifier that `identifierFor(index, theirs)` gives.
void AnswerEchoRequests(int requests, std::promise<void>& ready,
                        const std::function<uint16_t(int, uint16_t)>& identifierFor) {
  UniqueFd socket(::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP));
  timeval timeout{3, 0};
  setsockopt(socket.Get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  ready.set_value();
  for (int answered = 0; answered < requests;) {
    uint8_t datagram[kPingBufferSize];
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    const ssize_t received = recvfrom(socket.Get(), datagram, sizeof datagram, 0,
                                      reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (received < 0) {
      return;
    }
    const int h = 4 * (datagram[0] & 0x0F);
    if (received < h + 8 || datagram[h] != 8) {
      continue;
    }
    uint8_t* reply = datagram + h;
    const auto length = static_cast<int>(received) - h;
    uint16_t identifier;
    std::memcpy(&identifier, reply + 4, 2);
    identifier = identifierFor(answered, identifier);
    std::memcpy(reply + 4, &identifier, 2);
    reply[0] = 0;
    std::memset(reply + 2, 0, 2);
    const uint16_t checksum = InternetChecksum(reply, length);
    std::memcpy(reply + 2, &checksum, 2);
    sendto(socket.Get(), reply, static_cast<size_t>(length), 0,
           reinterpret_cast<const sockaddr*>(&from), sizeof from);
    ++answered;
  }
}

class PingHostTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    setupError_ = EnterPrivateNetwork();
    if (setupError_.empty()) {
      peer_ = PeerNetwork::Create(setupError_).release();
    }
  }
  static void TearDownTestSuite() {
    delete peer_;
    peer_ = nullptr;
  }
  void SetUp() override {
    if (geteuid() != 0) {
      GTEST_SKIP() << "needs root for network namespaces and raw sockets";
    }
    ASSERT_EQ(setupError_, "");
    peer_->SetAnswersEcho(true);
  }

  static std::string setupError_;
  static PeerNetwork* peer_;
};

std::string PingHostTest::setupError_;
PeerNetwork* PingHostTest::peer_ = nullptr;

TEST_F(PingHostTest, BurstToAPeerWritesOneLinePerReply) {
  // A dotted address that no resolver can name still gets its burst.
  const long sentBefore = OutEchos();
  const Burst burst = RunPingHost(PeerNetwork::kPeerAddress, 3);
  EXPECT_EQ(burst.result, 1);
  EXPECT_EQ(OutEchos() - sentBefore, 3);
  const std::regex lines(
      R"(64 bytes from 10\.200\.0\.2: icmp_seq = 0\.  time: \d+ ms \n)"
      R"(64 bytes from 10\.200\.0\.2: icmp_seq = 1\.  time: \d+ ms \n)"
      R"(64 bytes from 10\.200\.0\.2: icmp_seq = 2\.  time: \d+ ms \n)");
  EXPECT_TRUE(std::regex_match(burst.out, lines)) << burst.out;
  EXPECT_EQ(burst.err, "");
  EXPECT_GE(burst.seconds, 2.9) << "a second's pause after each answer";
}

TEST_F(PingHostTest, PauseCutShortEndsTheBurstAfterItsAnswer) {
  const long sentBefore = OutEchos();
  StoppableWaiter ending;
  ending.Stop();
  testing::internal::CaptureStdout();
  EXPECT_EQ(PingHost(PeerNetwork::kPeerAddress, 3, ending), 1);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(OutEchos() - sentBefore, 1);
  EXPECT_NE(out.find("icmp_seq = 0."), std::string::npos) << out;
}

TEST_F(PingHostTest, NothingIsSentWithoutAnAddressOrARequest) {
  const long sentBefore = OutEchos();
  const Burst unresolved = RunPingHost("no-such-host.invalid", 5);
  EXPECT_EQ(unresolved.result, 0);
  EXPECT_EQ(unresolved.err, "Unable to resolve no-such-host.invalid\n");
  EXPECT_EQ(unresolved.out, "");

  const Burst none = RunPingHost(PeerNetwork::kPeerAddress, 0);
  EXPECT_EQ(none.result, 1);
  EXPECT_EQ(none.out + none.err, "");
  EXPECT_EQ(OutEchos(), sentBefore);
}

TEST_F(PingHostTest, HostThatNeverAnswersTimesOutFiveTimes) {
  peer_->SetAnswersEcho(false);
  const Burst burst = RunPingHost(PeerNetwork::kPeerAddress, 5);
  EXPECT_EQ(burst.result, 1);
  EXPECT_EQ(burst.out, "timed out\ntimed out\ntimed out\ntimed out\ntimed out\n");
  EXPECT_EQ(burst.err, "");
  EXPECT_GE(burst.seconds, 4.9);
  EXPECT_LT(burst.seconds, 9.0);
}

TEST_F(PingHostTest, ReplyWithAnotherIdentifierIsSomeoneElses) {
  peer_->SetAnswersEcho(false);
  std::promise<void> ready;
  std::thread responder = peer_->Start([&ready] {
    AnswerEchoRequests(2, ready, [](int index, uint16_t theirs) {
      return index == 0 ? static_cast<uint16_t>(theirs ^ 0x8001) : theirs;
    });
  });
  ready.get_future().wait();
  const Burst burst = RunPingHost(PeerNetwork::kPeerAddress, 2);
  responder.join();
  EXPECT_EQ(burst.result, 1);
  EXPECT_EQ(burst.err, "someone else's packet!\n");
  // The foreign answer ends the first wait; the second request follows.
  EXPECT_TRUE(std::regex_match(
      burst.out, std::regex(R"(64 bytes from 10\.200\.0\.2: icmp_seq = 1\.  time: \d+ ms \n)")))
      << burst.out;
}

}  // namespace
