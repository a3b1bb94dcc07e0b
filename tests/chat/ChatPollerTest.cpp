#include "chat/ChatPoller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chat/ChatUrls.h"
#include "platform/clock/testing/CountingWaiter.h"
#include "tests/support/MakeResponse.h"

namespace {

class RecordingListener : public ChatPollListener {
 public:
  void ReplaceNickList(const std::vector<std::string>& names) override { nickLists.push_back(names); }
  void AppendLine(const std::string& line) override { lines.push_back(line); }
  std::vector<std::vector<std::string>> nickLists;
  std::vector<std::string> lines;
};

class ChatPollerTest : public ::testing::Test {
 protected:
  ChatPoller Poller() {
    return ChatPoller(state_, "chat.test",
                      [this](const std::string& url) -> HttpResponse* {
                        urls_.push_back(url);
                        if (url.find("pingmessager") != std::string::npos) {
                          return MakeResponse("HTTP/1.0 200 OK\r\n\r\n");
                        }
                        return pollReply_.empty() ? nullptr : MakeResponse(pollReply_);
                      },
                      listener_, waiter_);
  }
  int Presences() const {
    int count = 0;
    for (const std::string& url : urls_) {
      count += url == ChatPresenceUrl("chat.test", 17) ? 1 : 0;
    }
    return count;
  }

  ChatSessionState state_;
  CountingWaiter waiter_;
  RecordingListener listener_;
  std::vector<std::string> urls_;
  std::string pollReply_;
};

TEST_F(ChatPollerTest, PresenceWithThe32ndCycleThenEvery31st) {
  ChatPoller poller = Poller();
  state_.accountId = 17;
  for (int cycle = 0; cycle < 5; ++cycle) {
    poller.RunCycle();  // stopped: only the pause
  }
  EXPECT_TRUE(urls_.empty());
  EXPECT_EQ(waiter_.Waits(), 5);
  EXPECT_EQ(waiter_.LastPause(), std::chrono::milliseconds(1000));

  state_.running = 1;
  std::vector<int> presenceCycles;
  for (int cycle = 1; cycle <= 94; ++cycle) {
    const int before = Presences();
    poller.RunCycle();
    if (Presences() > before) {
      presenceCycles.push_back(cycle);
      EXPECT_EQ(urls_[urls_.size() - 2], ChatPresenceUrl("chat.test", 17));  // before the poll
    }
  }
  EXPECT_EQ(presenceCycles, (std::vector<int>{32, 63, 94}));
  EXPECT_EQ(urls_.size(), 94u + 3u);

  // The counter is not reset while the chat is stopped.
  state_.running = 0;
  poller.RunCycle();
  EXPECT_EQ(poller.CycleCounter(), 1);
}

TEST_F(ChatPollerTest, PollRepliesReachTheWindowAndMoveTheCursor) {
  ChatPoller poller = Poller();
  state_.running = 1;
  state_.cursor = 40;
  pollReply_ = "HTTP/1.0 200 OK\r\n\r\nann#bob#<br>\n0#t#42#hi#ann#<br>\n";
  poller.RunCycle();
  EXPECT_EQ(urls_.back(), ChatPollUrl("chat.test", 40));
  ASSERT_EQ(listener_.nickLists.size(), 1u);
  EXPECT_EQ(listener_.nickLists[0], (std::vector<std::string>{"ann", "bob"}));
  EXPECT_EQ(listener_.lines, std::vector<std::string>{"ann>hi\r\n"});
  EXPECT_EQ(state_.cursor, 42);

  poller.RunCycle();
  EXPECT_EQ(urls_.back(), ChatPollUrl("chat.test", 42));

  pollReply_.clear();  // no response: nothing changes
  poller.RunCycle();
  EXPECT_EQ(listener_.nickLists.size(), 2u);
  EXPECT_EQ(state_.cursor, 42);

  pollReply_ = "HTTP/1.0 200 OK\r\n";  // no blank line: the nick list empties
  poller.RunCycle();
  ASSERT_EQ(listener_.nickLists.size(), 3u);
  EXPECT_TRUE(listener_.nickLists.back().empty());
  EXPECT_EQ(listener_.lines.size(), 2u);
}

}  // namespace
