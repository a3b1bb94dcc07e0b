#include "chat/ChatPoller.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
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

  state_.running.Set(true);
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
  state_.running.Set(false);
  poller.RunCycle();
  EXPECT_EQ(poller.CycleCounter(), 1);
}

TEST_F(ChatPollerTest, PollRepliesReachTheWindowAndMoveTheCursor) {
  ChatPoller poller = Poller();
  state_.running.Set(true);
  state_.cursor.Set(40);
  pollReply_ = "HTTP/1.0 200 OK\r\n\r\nann#bob#<br>\n0#t#42#hi#ann#<br>\n";
  poller.RunCycle();
  EXPECT_EQ(urls_.back(), ChatPollUrl("chat.test", 40));
  ASSERT_EQ(listener_.nickLists.size(), 1u);
  EXPECT_EQ(listener_.nickLists[0], (std::vector<std::string>{"ann", "bob"}));
  EXPECT_EQ(listener_.lines, std::vector<std::string>{"ann>hi\r\n"});
  EXPECT_EQ(state_.cursor.Value(), 42);

  poller.RunCycle();
  EXPECT_EQ(urls_.back(), ChatPollUrl("chat.test", 42));

  pollReply_.clear();  // no response: nothing changes
  poller.RunCycle();
  EXPECT_EQ(listener_.nickLists.size(), 2u);
  EXPECT_EQ(state_.cursor.Value(), 42);

  pollReply_ = "HTTP/1.0 200 OK\r\n";  // no blank line: the nick list empties
  poller.RunCycle();
  ASSERT_EQ(listener_.nickLists.size(), 3u);
  EXPECT_TRUE(listener_.nickLists.back().empty());
  EXPECT_EQ(listener_.lines.size(), 2u);
}

// A poll under way when the user leaves the room and joins it again: its
// reply belongs to the stay that is over. The join reply's cursor stands,
// the old lines and nicks are not shown, and the next poll asks from the
// new cursor.
TEST_F(ChatPollerTest, AReplyInFlightAcrossALeaveAndAJoinSetsNothingBack) {
  std::mutex lock;
  std::condition_variable changed;
  bool pollAsked = false;
  bool replyMayCome = false;
  std::vector<std::string> urls;
  ChatPoller poller(state_, "chat.test",
                    [&](const std::string& url) -> HttpResponse* {
                      std::unique_lock<std::mutex> guard(lock);
                      urls.push_back(url);
                      pollAsked = true;
                      changed.notify_all();
                      changed.wait(guard, [&] { return replyMayCome; });
                      return MakeResponse("HTTP/1.0 200 OK\r\n\r\nann#<br>\n0#t#42#old#ann#<br>\n");
                    },
                    listener_, waiter_);
  state_.cursor.BeginStay();  // the first join
  state_.cursor.Set(40);
  state_.running.Set(true);
  std::thread cycle([&] { poller.RunCycle(); });
  {
    std::unique_lock<std::mutex> guard(lock);
    ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(10), [&] { return pollAsked; }));
  }
  // As the chat window does: Quit, then a join whose reply gives 100.
  state_.running.Set(false);
  state_.cursor.BeginStay();
  state_.cursor.BeginStay();
  state_.cursor.Set(100);
  state_.running.Set(true);
  {
    std::lock_guard<std::mutex> guard(lock);
    replyMayCome = true;
    changed.notify_all();
  }
  cycle.join();
  EXPECT_EQ(state_.cursor.Value(), 100);
  EXPECT_TRUE(listener_.lines.empty());
  EXPECT_TRUE(listener_.nickLists.empty());

  poller.RunCycle();
  EXPECT_EQ(urls, (std::vector<std::string>{ChatPollUrl("chat.test", 40), ChatPollUrl("chat.test", 100)}));
  EXPECT_EQ(state_.cursor.Value(), 42) << "within its own stay a reply moves the cursor";
  EXPECT_EQ(listener_.lines, std::vector<std::string>{"ann>old\r\n"});
}

}  // namespace
