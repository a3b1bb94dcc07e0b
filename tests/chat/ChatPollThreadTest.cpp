// The poll thread against a chat server on a loopback address of a private
// network, through the real HttpGet.
#include "chat/ChatPoller.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "tests/http/support/LocalHttpServer.h"
#include "tests/support/PrivateNetwork.h"

namespace {

class WaitingListener : public ChatPollListener {
 public:
  void ReplaceNickList(const std::vector<std::string>& names) override {
    std::lock_guard<std::mutex> guard(lock_);
    nickNames_ = names;
  }
  void AppendLine(const std::string& line) override {
    std::lock_guard<std::mutex> guard(lock_);
    lines_.push_back(line);
    changed_.notify_all();
  }
  bool WaitForLine() {
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, std::chrono::seconds(10), [this] { return !lines_.empty(); });
  }
  std::vector<std::string> NickNames() {
    std::lock_guard<std::mutex> guard(lock_);
    return nickNames_;
  }
  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> guard(lock_);
    return lines_;
  }

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::string> nickNames_;
  std::vector<std::string> lines_;
};

TEST(ChatPollThread, PollsTheChatServerWithTheUserAgent) {
  if (!InPrivateNetwork()) {
    GTEST_SKIP() << PrivateNetworkFailure();
  }
  LocalHttpServer server("127.0.0.2",
                         ReplyWith("HTTP/1.0 200 OK\r\n\r\nann#bob#<br>\n0#t#42#hi\\nyou#ann#<br>\n"));
  ASSERT_TRUE(server.Listening());
  const auto shared = std::make_shared<ChatSessionState>();
  ChatSessionState& state = *shared;
  state.cursor.Set(5);
  WaitingListener listener;
  HostAddressCache cache;
  HttpGetOptions http;
  http.cache = &cache;
  {
    ChatPollThread thread(shared, "127.0.0.2", MakeChatRequest("AuthClient KOVRA(test) 0011 0", http),
                          listener);
    state.running.store(1, std::memory_order_release);
    ASSERT_TRUE(listener.WaitForLine());
  }  // stops and joins within the pause
  EXPECT_EQ(listener.NickNames(), (std::vector<std::string>{"ann", "bob"}));
  EXPECT_EQ(listener.Lines()[0], "ann>hi\r\nyou\r\n");
  EXPECT_EQ(state.cursor.Value(), 42);
  const std::vector<std::string> requests = server.Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests[0].substr(0, requests[0].find("\r\n")),
            "GET /kovramessager/kovramessager_out.php?depuis=5 HTTP/1.0");
  EXPECT_NE(requests[0].find("User-Agent:AuthClient KOVRA(test) 0011 0\r\n"), std::string::npos);
}

}  // namespace
