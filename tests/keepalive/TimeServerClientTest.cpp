// TIME exchanges against servers on port 37 that the test runs, in a private
// network namespace, with a fake clock and a window that records its messages.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/UniqueFd.h"
#include "keepalive/TimeMessages.h"
#include "keepalive/TimeServerClient.h"
#include "platform/clock/testing/FakeSystemClock.h"
#include "tests/keepalive/PeerNetwork.h"
#include "tests/platform/clock/SystemTimePrinter.h"
#include "tests/support/Command.h"

namespace {

std::string networkError = "not set up";

struct Posted {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// The main window's part: 2025 goes back to the client through the event
// loop, as a posted message would; everything is recorded.
class RecordingWindow : public MessageTarget {
 public:
  TimeServerClient* client = nullptr;
  std::vector<Posted> posted;

  bool PostMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    posted.push_back({message, wParam, lParam});
    if (message == kTimeSocketMessage) {
      QMetaObject::invokeMethod(
          QCoreApplication::instance(),
          [this, wParam, lParam] { client->OnTimeSocketEvent(wParam, lParam); },
          Qt::QueuedConnection);
    }
    return true;
  }
  LRESULT SendMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    PostMessage(message, wParam, lParam);
    return 0;
  }

  // The failure reports, as (result, text).
  std::vector<std::pair<long, std::string>> Failures() const {
    std::vector<std::pair<long, std::string>> failures;
    for (const Posted& p : posted) {
      if (p.message == kTimeFailureMessage) {
        failures.emplace_back(static_cast<long>(p.wParam), reinterpret_cast<const char*>(p.lParam));
      }
    }
    return failures;
  }
};

// What the server does on each connection: pause, send, ... then close.
struct Piece {
  int pauseMs;
  std::string bytes;
};
using Script = std::vector<Piece>;

// Listens on 127.0.0.1:37; connection n follows scripts[n] (the last one
// for any beyond), each on a thread of its own.
class ScriptedTimeServer {
 public:
  explicit ScriptedTimeServer(std::vector<Script> scripts) : scripts_(std::move(scripts)) {
    listener_ = UniqueFd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const int yes = 1;
    setsockopt(listener_.Get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(37);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    listening_ = bind(listener_.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                 listen(listener_.Get(), 8) == 0;
    acceptor_ = std::thread([this] { AcceptLoop(); });
  }
  ~ScriptedTimeServer() {
    stop_ = true;
    acceptor_.join();
    for (std::thread& connection : connections_) {
      connection.join();
    }
  }
  bool listening() const { return listening_; }

 private:
  void AcceptLoop() {
    size_t next = 0;
    while (!stop_) {
      pollfd ready{listener_.Get(), POLLIN, 0};
      if (poll(&ready, 1, 20) <= 0) {
        continue;
      }
      UniqueFd connection(accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
      if (!connection.Valid()) {
        continue;
      }
      const Script& script = scripts_[std::min(next++, scripts_.size() - 1)];
      connections_.emplace_back([script, socket = std::move(connection)]() mutable {
        for (const Piece& piece : script) {
          std::this_thread::sleep_for(std::chrono::milliseconds(piece.pauseMs));
          send(socket.Get(), piece.bytes.data(), piece.bytes.size(), MSG_NOSIGNAL);
        }
      });
    }
  }

  std::vector<Script> scripts_;
  UniqueFd listener_;
  bool listening_ = false;
  std::atomic<bool> stop_{false};
  std::thread acceptor_;
  std::vector<std::thread> connections_;  // only the acceptor touches it until the join
};

// Runs the event loop until `done` holds or the time is up.
bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, [&] {
    if (done() || std::chrono::steady_clock::now() > deadline) {
      loop.quit();
    }
  });
  check.start(5);
  loop.exec();
  return done();
}

const std::string kAugust2001Noon = "\xBF\x12\x6D\xC0";  // 1 August 2001, 12:00:00 UTC

std::string Seconds(uint32_t secondsSince1900) {
  const uint32_t networkOrder = htonl(secondsSince1900);
  return std::string(reinterpret_cast<const char*>(&networkOrder), 4);
}

class TimeServerClientTest : public testing::Test {
 protected:
  void SetUp() override {
    if (networkError == "needs root to make a private network namespace") {
      GTEST_SKIP() << networkError;
    }
    ASSERT_EQ(networkError, "");
    window.client = &client;
  }

  // One exchange from message 2026 until its socket is closed.
  void Exchange(const std::string& server) {
    client.OnStartTimeExchange(server);
    ASSERT_NE(client.timeSocket(), -1);
    ASSERT_TRUE(RunUntil([this] { return client.timeSocket() == -1; }, std::chrono::seconds(5)))
        << "the exchange did not end";
  }

  RecordingWindow window;
  FakeSystemClock clock{{2026, 12, 0, 22, 12, 34, 56, 0}};
  TimeServerClient client{window, clock};
};

TEST_F(TimeServerClientTest, AnswerSetsTheClockOnlyWhenTheHoursAgree) {
  struct Case {
    const char* name;
    SystemTime pcTime;
    std::string answer;
    std::optional<SystemTime> setTo;
  };
  const Case cases[] = {
      {"same hour, other day", {2026, 12, 0, 22, 12, 34, 56, 0}, kAugust2001Noon,
       SystemTime{2001, 8, 3, 1, 12, 0, 0, 0}},
      {"an hour later", {2001, 8, 0, 1, 13, 0, 0, 0}, kAugust2001Noon, std::nullopt},
      {"10:59:50 against 11:00:05", {2001, 8, 0, 1, 10, 59, 50, 0},
       Seconds(0xBF126DC0u - 3600 + 5), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSystemClock pcClock(c.pcTime);
    TimeServerClient timeClient(window, pcClock);
    window.client = &timeClient;
    window.posted.clear();
    ScriptedTimeServer server({{{0, c.answer}}});
    ASSERT_TRUE(server.listening());
    timeClient.OnStartTimeExchange("127.0.0.1");
    ASSERT_TRUE(RunUntil([&] { return timeClient.timeSocket() == -1; }, std::chrono::seconds(5)));
    EXPECT_EQ(window.Failures().size(), 0u);
    const std::vector<SystemTime> set = pcClock.SetTimes();
    if (c.setTo) {
      ASSERT_EQ(set.size(), 1u);
      EXPECT_EQ(set[0], *c.setTo);
    } else {
      EXPECT_TRUE(set.empty());
    }
  }
}

TEST_F(TimeServerClientTest, AnswerInPiecesIsReadWhole) {
  // The connect event finds nothing to read yet, and the four bytes come in two reads.
  ScriptedTimeServer server({{{200, kAugust2001Noon.substr(0, 2)}, {200, kAugust2001Noon.substr(2)}}});
  ASSERT_TRUE(server.listening());
  Exchange("127.0.0.1");
  EXPECT_EQ(window.Failures().size(), 0u);
  ASSERT_EQ(clock.SetTimes().size(), 1u);
  EXPECT_EQ(clock.SetTimes()[0], (SystemTime{2001, 8, 3, 1, 12, 0, 0, 0}));
}

TEST_F(TimeServerClientTest, FailuresArePostedAndLeaveTheClockAlone) {
  using Failures = std::vector<std::pair<long, std::string>>;
  struct Case {
    const char* name;
    std::optional<Script> server;
    const char* timeServer;
    Failures failures;
  };
  const Case cases[] = {
      {"server closes without sending", Script{}, "127.0.0.1", {{0, "reçu 0 octets"}}},
      {"server closes after two bytes", Script{{0, "\xBF\x12"}}, "127.0.0.1", {{0, "reçu 0 octets"}}},
      {"connection refused", std::nullopt, "127.0.0.1", {{-1, "recv (flag = MSG_PEEK)"}}},
      {"host name instead of an address", std::nullopt, "time.example.org",
       {{-1, "recv (flag = MSG_PEEK)"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window.posted.clear();
    std::optional<ScriptedTimeServer> server;
    if (c.server) {
      server.emplace(std::vector<Script>{*c.server});
      ASSERT_TRUE(server->listening());
    }
    Exchange(c.timeServer);
    EXPECT_EQ(window.Failures(), c.failures);
    for (const Posted& p : window.posted) {
      EXPECT_TRUE(p.message == kTimeSocketMessage || p.message == kTimeFailureMessage) << p.message;
    }
    EXPECT_TRUE(clock.SetTimes().empty());
  }
}

TEST_F(TimeServerClientTest, UnansweredConnectionFailsAsAPeekAfterItsTimeOut) {
  // A link whose other end is down: the connection's packets go nowhere.
  RunProgram({"ip", "link", "del", "tc0"});
  ASSERT_TRUE(RunProgram({"ip", "link", "add", "tc0", "type", "veth", "peer", "name", "tc1"}));
  ASSERT_TRUE(RunProgram({"ip", "address", "add", "10.201.0.1/24", "dev", "tc0"}));
  ASSERT_TRUE(RunProgram({"ip", "link", "set", "tc0", "up"}));
  TimeServerClient timeClient(window, clock, std::chrono::milliseconds(300));
  window.client = &timeClient;
  const auto started = std::chrono::steady_clock::now();
  timeClient.OnStartTimeExchange("10.201.0.2");
  ASSERT_NE(timeClient.timeSocket(), -1);
  ASSERT_TRUE(RunUntil([&] { return timeClient.timeSocket() == -1; }, std::chrono::seconds(5)));
  // Not at once: Qt may fire a coarse timer a little early.
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(250));
  EXPECT_EQ(window.Failures(), (std::vector<std::pair<long, std::string>>{{-1, "recv (flag = MSG_PEEK)"}}));
  EXPECT_TRUE(clock.SetTimes().empty());
}

TEST_F(TimeServerClientTest, NewExchangeReplacesOneStillWaiting) {
  // The first connection never answers; the second does at once.
  ScriptedTimeServer server({{{1500, ""}}, {{0, kAugust2001Noon}}});
  ASSERT_TRUE(server.listening());
  client.OnStartTimeExchange("127.0.0.1");
  const int first = client.timeSocket();
  RunUntil([] { return false; }, std::chrono::milliseconds(200));
  Exchange("127.0.0.1");
  EXPECT_NE(client.timeSocket(), first);
  EXPECT_EQ(window.Failures().size(), 0u);
  EXPECT_EQ(clock.SetTimes().size(), 1u);
  // Nothing of the dropped exchange comes afterwards.
  RunUntil([] { return false; }, std::chrono::milliseconds(1600));
  EXPECT_EQ(window.Failures().size(), 0u);
  EXPECT_EQ(clock.SetTimes().size(), 1u);
}

TEST_F(TimeServerClientTest, EventsOfAnotherSocketAreIgnored) {
  client.OnTimeSocketEvent(12345, MakeSelectReply(kSocketRead, 0));
  EXPECT_TRUE(window.posted.empty());

  ScriptedTimeServer server({{{300, kAugust2001Noon}}});
  ASSERT_TRUE(server.listening());
  client.OnStartTimeExchange("127.0.0.1");
  const auto other = static_cast<WPARAM>(client.timeSocket() + 1000);
  client.OnTimeSocketEvent(other, MakeSelectReply(kSocketRead, 0));
  client.OnTimeSocketEvent(other, MakeSelectReply(kSocketConnect, 0));
  ASSERT_TRUE(RunUntil([this] { return client.timeSocket() == -1; }, std::chrono::seconds(5)));
  EXPECT_EQ(window.Failures().size(), 0u);
  EXPECT_EQ(clock.SetTimes().size(), 1u);
}

}  // namespace

int main(int argc, char** argv) {
  // Before any thread exists, so that the server threads share the namespace.
  networkError = EnterPrivateNetwork();
  QCoreApplication application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
