// The helper program itself, run as the program runs it: it answers the
// protocol's requests, refuses and logs what is outside it, and ends with
// the process that started it. Echoes go through a veth pair to a peer
// namespace; no clock is ever set (a clock set it allows is tried only by a
// copy without the power, which the kernel refuses).

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <thread>
#include <grp.h>

#include "privileged/HelperClient.h"
#include "netinfo/RouteWriter.h"
#include "privileged/HelperServices.h"
#include "privileged/HelperProtocol.h"
#include "tests/keepalive/PeerNetwork.h"
#include "tests/privileged/HelperRun.h"
#include "tests/support/Command.h"
#include "tests/support/WaitFor.h"

namespace {

constexpr uint32_t kTimeEpochOffset = 2208988800u;

uint32_t PeerAddress() { return inet_addr(PeerNetwork::kPeerAddress); }

uint32_t TimeAnswerHoursFromNow(int hours) {
  return static_cast<uint32_t>(std::time(nullptr) + kTimeEpochOffset + static_cast<uint32_t>(hours * 3600));
}

// A copy of the helper where another user may run it, with `capabilities`
// set on the file when not empty.
std::string CopyOfHelper(const std::string& folder, const std::string& capabilities) {
  const std::string copy = folder + "/orvandile-helper";
  std::filesystem::copy_file(HELPER_PATH, copy, std::filesystem::copy_options::overwrite_existing);
  chmod(copy.c_str(), 0755);
  if (!capabilities.empty()) {
    EXPECT_TRUE(RunProgram({"setcap", capabilities + "+ep", copy}));
  }
  return copy;
}

// Runs `job` in a child process as `nobody`; the child's exit code.
int AsNobody(const std::function<int()>& job) {
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr) return 100;
  const pid_t child = fork();
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setresgid(nobody->pw_gid, nobody->pw_gid, nobody->pw_gid) != 0 ||
        setresuid(nobody->pw_uid, nobody->pw_uid, nobody->pw_uid) != 0) {
      _exit(101);
    }
    _exit(job());
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 102;
}

class HelperProgramTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (geteuid() != 0) return;
    setupError_ = EnterPrivateNetwork();
    if (setupError_.empty()) peer_ = PeerNetwork::Create(setupError_).release();
  }
  static void TearDownTestSuite() {
    delete peer_;
    peer_ = nullptr;
  }
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root for network namespaces, raw sockets and setcap";
    ASSERT_EQ(setupError_, "");
    peer_->SetAnswersEcho(true);
    folder_ = std::filesystem::temp_directory_path() / ("orv-helper-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder_);
    chmod(folder_.c_str(), 0755);
  }
  void TearDown() override {
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }

  static std::string setupError_;
  static PeerNetwork* peer_;
  std::string folder_;
};

std::string HelperProgramTest::setupError_;
PeerNetwork* HelperProgramTest::peer_ = nullptr;

TEST_F(HelperProgramTest, AnswersHelloAndAnEchoThroughTheClient) {
  std::string why;
  const std::unique_ptr<HelperClient> helper = HelperClient::Start(HELPER_PATH, why);
  ASSERT_TRUE(helper) << why;
  EXPECT_EQ(helper->Powers(), kPowerRoutes | kPowerEcho | kPowerClock) << "root holds them all";

  const auto identifier = static_cast<uint16_t>(getpid() & 0xFFFF);
  const std::optional<HelperReply> reply =
      helper->Call(EchoRequest{PeerAddress(), identifier, 4, 1234}, std::chrono::seconds(3), why);
  ASSERT_TRUE(reply) << why;
  const auto* echo = std::get_if<EchoReply>(&*reply);
  ASSERT_NE(echo, nullptr);
  EXPECT_EQ(echo->stage, EchoStage::kReceived);
  EXPECT_EQ(echo->sender, PeerAddress());
  ASSERT_GE(echo->datagram.size(), 20u + 44u);
  const std::size_t h = 4 * (echo->datagram[0] & 0x0F);
  EXPECT_EQ(echo->datagram[h], 0) << "an echo reply";
  EXPECT_EQ(echo->datagram[h + 4] | echo->datagram[h + 5] << 8, identifier);
  EXPECT_EQ(echo->datagram[h + 6] | echo->datagram[h + 7] << 8, 4);
}

TEST_F(HelperProgramTest, AnEchoWithoutAnswerTimesOutWhileOtherRequestsGoOn) {
  peer_->SetAnswersEcho(false);
  std::string why;
  const std::unique_ptr<HelperClient> helper = HelperClient::Start(HELPER_PATH, why);
  ASSERT_TRUE(helper) << why;
  std::optional<HelperReply> echoReply;
  std::thread pinger([&] {
    std::string failure;
    echoReply = helper->Call(EchoRequest{PeerAddress(), static_cast<uint16_t>(getpid()), 0, 0},
                             std::chrono::seconds(3), failure);
  });
  // The echo's second does not hold up a hello sent meanwhile.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(helper->Call(HelloRequest{}, std::chrono::seconds(3), why)) << why;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  pinger.join();
  ASSERT_TRUE(echoReply);
  const auto* echo = std::get_if<EchoReply>(&*echoReply);
  ASSERT_NE(echo, nullptr);
  EXPECT_EQ(echo->stage, EchoStage::kReceiveFailed);
  EXPECT_EQ(echo->error, EAGAIN);
}

TEST_F(HelperProgramTest, RefusesAndLogsWhatIsOutsideTheProtocolAndGoesOn) {
  std::optional<HelperRun> run = StartHelper(HELPER_PATH);
  ASSERT_TRUE(run);
  const auto identifier = static_cast<uint16_t>(getpid() & 0xFFFF);
  const struct {
    const char* what;
    std::vector<uint8_t> message;
    RefusalReason reason;
    const char* logged;
  } cases[] = {
      {"garbage", {'G', 'E', 'T', ' ', '/'}, RefusalReason::kMalformed, "refused a message"},
      {"another version", {'O', 'h', 9, 1, 5, 0, 0, 0}, RefusalReason::kMalformed, "version 9"},
      {"an echo body too long", {'O', 'h', 2, 5, 6, 0, 13, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13},
       RefusalReason::kMalformed, "body of 13 bytes"},
      {"a clock set of another hour", EncodeRequest(7, ClockRequest{TimeAnswerHoursFromNow(2)}),
       RefusalReason::kNotAllowed, "refused a clock set"},
      {"an echo with another identifier",
       EncodeRequest(8, EchoRequest{PeerAddress(), static_cast<uint16_t>(identifier + 1), 0, 0}),
       RefusalReason::kNotAllowed, "is not the program's"},
      {"an echo to a broadcast", EncodeRequest(9, EchoRequest{0xFFFFFFFF, identifier, 0, 0}),
       RefusalReason::kNotAllowed, "is not one host"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<std::vector<uint8_t>> reply = Exchange(run->channel.Get(), c.message);
    ASSERT_TRUE(reply);
    const ReadMessage<HelperReply> read = ReadHelperReply(reply->data(), reply->size());
    ASSERT_TRUE(read.body) << read.fault;
    const auto* refusal = std::get_if<Refusal>(&*read.body);
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->reason, c.reason);
    EXPECT_NE(ReadLog(run->log.Get(), c.logged, std::chrono::seconds(2)).find(c.logged), std::string::npos);
  }
  // Still serving after them all.
  const std::optional<std::vector<uint8_t>> hello = Exchange(run->channel.Get(), EncodeRequest(10, HelloRequest{}));
  ASSERT_TRUE(hello);
  const ReadMessage<HelperReply> read = ReadHelperReply(hello->data(), hello->size());
  ASSERT_TRUE(read.body);
  EXPECT_TRUE(std::holds_alternative<HelloReply>(*read.body));
  run->channel.Close();
  EXPECT_EQ(WaitForHelperExit(run->pid, std::chrono::seconds(5)), 0) << "the program's end closed: it ends";
}

// What the kernel's main table holds for a destination, as ip shows it.
std::string RouteOf(const std::string& destination) {
  return RunCommand({"ip", "-4", "route", "show", "exact", destination}).output;
}

// The kernel's words in what ip printed for a refusal: "Error: WORDS." when
// the kernel added some, else the whole "RTNETLINK answers: ..." line.
std::string KernelWordsIn(std::string printed) {
  while (!printed.empty() && (printed.back() == '\n' || printed.back() == '.')) printed.pop_back();
  if (printed.rfind("Error: ", 0) == 0) return printed.substr(7);
  return printed;
}

// The session's own routes, as the program's route writer asks for them:
// made and removed whole, the kernel's answer back as its errno and words;
// a shape no plan makes refused before the kernel sees it. The writer in
// the program's own process answers the same.
TEST_F(HelperProgramTest, MakesAndRemovesTheSessionsOwnRoutesAndBringsBackTheKernelsWords) {
  std::string why;
  const std::unique_ptr<HelperClient> helper = HelperClient::Start(HELPER_PATH, why);
  ASSERT_TRUE(helper) << why;
  HelperRouteWriter throughHelper(*helper);
  KernelRouteWriter inProcess;
  // What ip itself is told for a host route through a gateway on no link.
  const CommandResult ip = RunCommand({"ip", "route", "add", "198.51.100.9/32", "via", "203.0.113.1", "proto", "79"});
  ASSERT_NE(ip.exitCode, 0) << ip.output;
  const std::string ipWords = KernelWordsIn(ip.output);
  for (RouteWriter* writer : std::initializer_list<RouteWriter*>{&throughHelper, &inProcess}) {
    SCOPED_TRACE(writer == &inProcess ? "in process" : "through the helper");
    const SessionRoute server{inet_addr("198.51.100.7"), 32, PeerAddress(), 0, 1, 0};
    EXPECT_EQ(writer->Write({RouteWriteKind::kAdd, server}).error, 0);
    EXPECT_NE(RouteOf("198.51.100.7").find("via 10.200.0.2"), std::string::npos) << RouteOf("198.51.100.7");
    EXPECT_NE(RouteOf("198.51.100.7").find("proto 79"), std::string::npos) << "the session's own protocol";
    const RouteWriteAnswer twin = writer->Write({RouteWriteKind::kAdd, server});
    EXPECT_EQ(twin.error, EEXIST) << "that very route is there";
    EXPECT_EQ(twin.reason, "RTNETLINK answers: File exists");
    EXPECT_EQ(writer->Write({RouteWriteKind::kRemove, server}).error, 0);
    EXPECT_EQ(RouteOf("198.51.100.7"), "");
    EXPECT_EQ(writer->Write({RouteWriteKind::kRemove, server}).error, ESRCH) << "gone already";

    // The kernel's refusal, in the words ip prints for it.
    const SessionRoute offLink{inet_addr("198.51.100.9"), 32, inet_addr("203.0.113.1"), 0, 1, 0};
    const RouteWriteAnswer refused = writer->Write({RouteWriteKind::kAdd, offLink});
    EXPECT_EQ(refused.error, ENETUNREACH);
    EXPECT_EQ(refused.reason.rfind("RTNETLINK answers: Network is unreachable", 0), 0u) << refused.reason;
    EXPECT_NE(refused.reason.find(ipWords), std::string::npos) << refused.reason << " / ip: " << ip.output;
    EXPECT_EQ(RouteOf("198.51.100.9"), "");

    const SessionRoute aTwentyFour{inet_addr("198.51.100.0"), 24, PeerAddress(), 0, 1, 0};
    const RouteWriteAnswer notThePlans = writer->Write({RouteWriteKind::kAdd, aTwentyFour});
    EXPECT_NE(notThePlans.error, 0);
    EXPECT_EQ(RouteOf("198.51.100.0/24"), "");
  }
}

TEST_F(HelperProgramTest, EndsWhenItsParentHasDiedAndAnswersNothingMore) {
  int pass[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pass), 0);
  const pid_t parent = fork();
  if (parent == 0) {
    // The helper's parent: starts it, hands its end to the test, and dies.
    std::optional<HelperRun> run = StartHelper(HELPER_PATH);
    if (!run) _exit(1);
    char pid[16] = {};
    std::snprintf(pid, sizeof pid, "%d", run->pid);
    iovec data{pid, sizeof pid};
    char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    const int fd = run->channel.Get();
    std::memcpy(CMSG_DATA(header), &fd, sizeof fd);
    _exit(sendmsg(pass[1], &message, 0) > 0 ? 0 : 2);
  }
  close(pass[1]);
  char pid[16] = {};
  iovec data{pid, sizeof pid};
  char control[CMSG_SPACE(sizeof(int))] = {};
  msghdr message{};
  message.msg_iov = &data;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  ASSERT_GT(recvmsg(pass[0], &message, 0), 0);
  close(pass[0]);
  int status = 0;
  waitpid(parent, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  int channel = -1;
  std::memcpy(&channel, CMSG_DATA(CMSG_FIRSTHDR(&message)), sizeof channel);
  UniqueFd owned(channel);

  // Whatever comes now is not served: the helper is gone (its socket's end
  // closed) or says its program has ended.
  const std::optional<std::vector<uint8_t>> reply = Exchange(owned.Get(), EncodeRequest(1, HelloRequest{}));
  if (reply) {
    const ReadMessage<HelperReply> read = ReadHelperReply(reply->data(), reply->size());
    ASSERT_TRUE(read.body);
    const auto* refusal = std::get_if<Refusal>(&*read.body);
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->reason, RefusalReason::kParentGone);
  }
  EXPECT_TRUE(WaitFor([&] { return kill(std::atoi(pid), 0) != 0; }, std::chrono::seconds(5)));
}

TEST_F(HelperProgramTest, ServesOnlyTheProcessThatMadeItsSocketAndStartedIt) {
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends), 0);
  UniqueFd ours(ends[0]), theirs(ends[1]);
  // Started by a child of the socketpair's maker: not its parent.
  const pid_t child = fork();
  if (child == 0) {
    std::optional<HelperRun> run = StartHelper(HELPER_PATH, theirs.Get());
    if (!run) _exit(100);
    _exit(WaitForHelperExit(run->pid, std::chrono::seconds(5)).value_or(101));
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 2);

  // Descriptor 3 that is not a socketpair at all.
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  std::optional<HelperRun> run = StartHelper(HELPER_PATH, pipeEnds[0]);
  close(pipeEnds[0]);
  close(pipeEnds[1]);
  ASSERT_TRUE(run);
  EXPECT_EQ(WaitForHelperExit(run->pid, std::chrono::seconds(5)), 2);
  EXPECT_NE(ReadLog(run->log.Get(), "not the program's socketpair", std::chrono::seconds(1)).find("socketpair"),
            std::string::npos);
}

TEST_F(HelperProgramTest, ACopyWithTheRawSocketPowerAloneServesAnotherUser) {
  const std::string copy = CopyOfHelper(folder_, "cap_net_raw");
  const int result = AsNobody([&] {
    std::string why;
    const std::unique_ptr<HelperClient> helper = HelperClient::Start(copy, why);
    if (!helper) return 10;
    if (helper->Powers() != kPowerEcho) return 11;
    const std::optional<HelperReply> reply = helper->Call(
        EchoRequest{PeerAddress(), static_cast<uint16_t>(getpid() & 0xFFFF), 0, 0}, std::chrono::seconds(3), why);
    const auto* echo = reply ? std::get_if<EchoReply>(&*reply) : nullptr;
    if (echo == nullptr || echo->stage != EchoStage::kReceived) return 12;
    // A clock set it allows reaches the kernel, which refuses it without the power.
    const std::optional<HelperReply> clock =
        helper->Call(ClockRequest{TimeAnswerHoursFromNow(0)}, std::chrono::seconds(3), why);
    const auto* set = clock ? std::get_if<ClockReply>(&*clock) : nullptr;
    if (set == nullptr || set->error != EPERM) return 13;
    return 0;
  });
  EXPECT_EQ(result, 0);
}

TEST_F(HelperProgramTest, WithoutPowersItSaysSoAndEveryEchoFailsAtItsSend) {
  const std::string copy = CopyOfHelper(folder_, "");
  const int result = AsNobody([&] {
    std::string why;
    const std::unique_ptr<HelperClient> helper = HelperClient::Start(copy, why);
    if (!helper) return 10;
    if (helper->Powers() != 0) return 11;
    const std::optional<HelperReply> reply = helper->Call(
        EchoRequest{PeerAddress(), static_cast<uint16_t>(getpid() & 0xFFFF), 0, 0}, std::chrono::seconds(3), why);
    const auto* echo = reply ? std::get_if<EchoReply>(&*reply) : nullptr;
    if (echo == nullptr || echo->stage != EchoStage::kSendFailed || echo->error != EPERM) return 12;
    return 0;
  });
  EXPECT_EQ(result, 0);
}

}  // namespace
