// The poll thread against a chat server on a loopback address of a private
// network, through the real HttpGet.
#include "chat/ChatPoller.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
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
    state.running.Set(true);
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

std::set<std::string> Threads() {
  std::set<std::string> ids;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    ids.insert(task.path().filename());
  }
  return ids;
}

// How often a thread of this process has gone to sleep and been woken.
long Wakeups(const std::string& thread) {
  std::ifstream status("/proc/self/task/" + thread + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(line.find(':') + 1));
  }
  return -1;
}

// While no chat runs the thread sleeps: no request and no wake-up, where a
// thread that looked every second would have woken at least once; a chat
// that starts is polled at once; the end comes without a chat ever run.
TEST(ChatPollThread, SleepsWhileNoChatRunsAndPollsOnceOneDoes) {
  std::mutex lock;
  std::condition_variable asked;
  int requests = 0;
  const ChatRequest request = [&](const std::string&) -> HttpResponse* {
    std::lock_guard guard(lock);
    ++requests;
    asked.notify_all();
    return nullptr;
  };
  const auto state = std::make_shared<ChatSessionState>();
  WaitingListener listener;
  {
    const std::set<std::string> before = Threads();
    ChatPollThread thread(state, "chat.test", request, listener);
    std::string poller;
    for (const std::string& id : Threads()) {
      if (before.count(id) == 0) poller = id;
    }
    ASSERT_FALSE(poller.empty());
    // What must not happen, once the thread has reached its sleep.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long start = Wakeups(poller);
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_LT(Wakeups(poller) - start, 2);
    {
      std::lock_guard guard(lock);
      EXPECT_EQ(requests, 0);
    }
    state->running.Set(true);
    std::unique_lock guard(lock);
    EXPECT_TRUE(asked.wait_for(guard, std::chrono::seconds(5), [&] { return requests > 0; }));
  }
  {
    const auto state2 = std::make_shared<ChatSessionState>();
    const auto begun = std::chrono::steady_clock::now();
    { ChatPollThread idle(state2, "chat.test", request, listener); }
    EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(2));
  }
}

}  // namespace
