// The bridge's client against stand-in bridges that answer, stay mute, get
// stuck, talk garbage or end: no exchange ever waits past its bound, and a
// bridge that failed is started again only after the pause.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "platform/process/Process.h"
#include "platform/windows/wine/BridgeClient.h"
#include "platform/windows/wine/WineWindowSystem.h"
#include "tests/support/WaitFor.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class BridgeClientTest : public testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/fake-bridge-starts.XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    close(fd);
    starts_ = name;
    setenv("FAKE_BRIDGE_STARTS", starts_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("FAKE_BRIDGE");
    unsetenv("FAKE_BRIDGE_STARTS");
    std::remove(starts_.c_str());
  }
  std::unique_ptr<BridgeClient> Client(const char* mode, BridgeBounds bounds = Bounds()) {
    setenv("FAKE_BRIDGE", mode, 1);
    return std::make_unique<BridgeClient>(WinePlace{"python3", "/tmp", ORV_FAKE_BRIDGE}, bounds);
  }
  static BridgeBounds Bounds() {
    BridgeBounds bounds;
    bounds.answer = 300ms;
    bounds.greeting = 2s;
    bounds.restartPause = 300ms;
    return bounds;
  }
  int StartsSeen() {
    std::ifstream in(starts_);
    int lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
  }
  // Whether the stand-in with this process id came up far enough to say so.
  bool CameUp(int pid) {
    std::ifstream in(starts_);
    const std::string mine = "\t" + std::to_string(pid);
    for (std::string line; std::getline(in, line);) {
      if (line.size() > mine.size() && line.compare(line.size() - mine.size(), mine.size(), mine) == 0) return true;
    }
    return false;
  }

  std::string starts_;
};

TEST_F(BridgeClientTest, AnswersComeBackAsFieldsAndRecords) {
  auto client = Client("good");
  ASSERT_TRUE(client->AwaitReady(10s)) << client->LastFailure();
  EXPECT_EQ(client->CodePage(), 1252);
  const auto found = client->Exchange({"find", "=AOL Frame25", "*"});
  ASSERT_TRUE(found);
  EXPECT_TRUE(found->ok);
  EXPECT_EQ(found->fields, (std::vector<std::string>{"2a", "0", "1", "AOL Frame25", "America Online"}));
  const auto tree = client->Exchange({"tree", "2a"}, true);
  ASSERT_TRUE(tree);
  ASSERT_EQ(tree->records.size(), 2u);
  EXPECT_EQ(tree->records[1], (bridge::WindowRecord{2, 1, false, "B", "two"}));
  EXPECT_EQ(client->Starts(), 1);
  EXPECT_EQ(client->Exchanges(), 2);
}

TEST_F(BridgeClientTest, ABridgeOnItsWayUpCostsACallerNothing) {
  BridgeBounds bounds = Bounds();
  bounds.answer = 3s;  // what a caller would wait for an answer
  auto client = Client("mute", bounds);
  const auto start = Clock::now();
  EXPECT_FALSE(client->Exchange({"top"}, true));
  EXPECT_FALSE(client->Exchange({"top"}, true));
  EXPECT_LT(Clock::now() - start, 1s);
  EXPECT_EQ(client->Exchanges(), 0);
  EXPECT_GT(client->BridgePid(), 0);
}

TEST_F(BridgeClientTest, AFailingBridgeIsEndedAtOnceAndStartedAgainAfterThePause) {
  struct Case {
    const char* mode;
    const char* failure;
  };
  for (const Case& c : {Case{"mute", "the bridge did not greet"}, Case{"stuck", "the bridge did not answer in time"},
                        Case{"garbage", "the bridge answered garbage"}, Case{"quits", "the bridge ended"}}) {
    SCOPED_TRACE(c.mode);
    BridgeBounds bounds = Bounds();
    if (std::string(c.mode) == "mute") bounds.greeting = 300ms;
    auto client = Client(c.mode, bounds);
    if (std::string(c.mode) == "quits") {
      ASSERT_TRUE(client->AwaitReady(10s));
      ASSERT_TRUE(client->Exchange({"find", "*", "*"}));
    }
    Clock::time_point tried{};
    ASSERT_TRUE(WaitFor(
        [&] {
          tried = Clock::now();
          return !client->Exchange({"find", "*", "*"}) && !client->LastFailure().empty();
        },
        10s, 10ms));
    EXPECT_EQ(client->LastFailure(), c.failure);
    const int pid = client->BridgePid();
    EXPECT_EQ(pid, -1) << "the failed bridge is ended";

    const int startsBefore = client->Starts();
    EXPECT_FALSE(client->Exchange({"find", "*", "*"}));
    // The failure came after `tried`; a machine that stalled us past the
    // pause since then leaves nothing to tell.
    if (Clock::now() - tried < bounds.restartPause) {
      EXPECT_EQ(client->Starts(), startsBefore) << "not again before the pause";
    }
    EXPECT_TRUE(WaitFor(
        [&] {
          client->Exchange({"top"}, true);
          return client->Starts() > startsBefore;
        },
        5s, 20ms));
    // The new bridge really runs. (A mute one ended at its greeting bound
    // may have died before it could write its line, so no count of lines.)
    const int restarted = client->BridgePid();
    EXPECT_GT(restarted, 0);
    EXPECT_TRUE(WaitFor([&] { return CameUp(restarted); }));
    // Whatever the bridge does, no exchange is waited on much past its bound
    // (the margin is for a loaded machine's scheduling).
    const auto one = Clock::now();
    client->Exchange({"find", "*", "*"});
    EXPECT_LT(Clock::now() - one, bounds.answer + 1s);
    TearDown();
    SetUp();
  }
}

TEST_F(BridgeClientTest, NoBridgeIsStartedForAPrefixThatDoesNotExist) {
  // Wine would make the prefix (seconds of wineboot) for a client that cannot be there.
  setenv("FAKE_BRIDGE", "good", 1);
  WineWindowSystem windows(WinePlace{"python3", "/nonexistent/wine-prefix", ORV_FAKE_BRIDGE});
  EXPECT_TRUE(windows.CanSee()) << "there is nothing to see there";
  EXPECT_EQ(windows.FindWindow(std::string("AOL Frame25"), std::nullopt), kNoWindow);
  EXPECT_EQ(windows.Bridge().Starts(), 0);
  EXPECT_EQ(StartsSeen(), 0);
}

}  // namespace
