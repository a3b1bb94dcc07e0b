// The sending thread of the chat window: requests in the order made, a
// bound on the posts waiting, join replies handed back, and a stop that
// does not wait for what is still queued.
#include "chat/ChatSendQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "chat/ChatReplies.h"
#include "tests/support/MakeResponse.h"
#include "tests/support/WaitFor.h"

namespace {

// A server that answers every request with `reply` (none when empty), and
// holds each one until the test opens the gate.
class GatedServer {
 public:
  explicit GatedServer(std::string reply = "HTTP/1.0 200 OK\r\n\r\nOK") : reply_(std::move(reply)) {}

  ChatRequest Request() {
    return [this](const std::string& url) -> HttpResponse* {
      std::unique_lock<std::mutex> guard(lock_);
      seen_.push_back(url);
      changed_.notify_all();
      changed_.wait(guard, [this] { return open_; });
      return reply_.empty() ? nullptr : MakeResponse(reply_);
    };
  }
  void Open() {
    std::lock_guard<std::mutex> guard(lock_);
    open_ = true;
    changed_.notify_all();
  }
  bool WaitForRequests(std::size_t count) {
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, std::chrono::seconds(10), [&] { return seen_.size() >= count; });
  }
  std::vector<std::string> Seen() {
    std::lock_guard<std::mutex> guard(lock_);
    return seen_;
  }

 private:
  const std::string reply_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::string> seen_;
  bool open_ = false;
};

TEST(ChatSendQueue, SendsJoinPostsAndLeaveInTheOrderMadeOneAtATime) {
  GatedServer server;
  std::vector<std::string> made;
  {
    ChatSendQueue queue(server.Request());
    queue.Queue("join");
    made.push_back("join");
    for (int i = 0; i < 10; ++i) {
      made.push_back("post " + std::to_string(i));
      ASSERT_TRUE(queue.QueuePost(made.back()));
    }
    queue.Queue("leave");
    made.push_back("leave");
    ASSERT_TRUE(server.WaitForRequests(1));
    EXPECT_EQ(server.Seen().size(), 1u);  // the rest wait for the first
    server.Open();
    ASSERT_TRUE(server.WaitForRequests(made.size()));
    EXPECT_TRUE(WaitFor([&] { return queue.PostsWaiting() == 0; }));
  }
  EXPECT_EQ(server.Seen(), made);
}

TEST(ChatSendQueue, RefusesPostsPastTheLimitButNeverAJoinOrALeave) {
  GatedServer server;
  ChatSendQueue queue(server.Request(), {}, 3);
  ASSERT_TRUE(queue.QueuePost("post under way"));
  ASSERT_TRUE(server.WaitForRequests(1));
  EXPECT_TRUE(queue.QueuePost("post 1"));
  EXPECT_TRUE(queue.QueuePost("post 2"));
  EXPECT_TRUE(queue.QueuePost("post 3"));
  EXPECT_FALSE(queue.QueuePost("post 4"));
  EXPECT_EQ(queue.PostsWaiting(), 3u);
  queue.Queue("leave");
  server.Open();
  ASSERT_TRUE(server.WaitForRequests(5));
  // Room again once the waiting posts went.
  EXPECT_TRUE(WaitFor([&] { return queue.QueuePost("post 5"); }));
  ASSERT_TRUE(server.WaitForRequests(6));
  EXPECT_EQ(server.Seen(),
            (std::vector<std::string>{"post under way", "post 1", "post 2", "post 3", "leave", "post 5"}));
}

TEST(ChatSendQueue, HandsTheReplyOrItsAbsenceToTheRequestsHandler) {
  for (const std::string& reply : {std::string("HTTP/1.0 200 OK\r\n\r\nL 1234"), std::string()}) {
    GatedServer server(reply);
    server.Open();
    std::atomic<int> calls{0};
    std::optional<int32_t> cursor;
    {
      ChatSendQueue queue(server.Request());
      queue.Queue("join", [&](const HttpResponse* response) {
        if (response != nullptr) {
          cursor = ParseJoinReply(FindReplyBody(*response, kChatReplyLimit).value_or(""));
        }
        calls.fetch_add(1, std::memory_order_release);
      });
      ASSERT_TRUE(WaitFor([&] { return calls.load(std::memory_order_acquire) == 1; }));
    }
    EXPECT_EQ(cursor, reply.empty() ? std::nullopt : std::optional<int32_t>(1234)) << reply;
  }
}

// A post that gets no answer (no reply, or an empty one) is handed back
// with the texts of the posts waiting behind it, which are not sent; the
// joins and leaves among them still go, and later posts go again.
TEST(ChatSendQueue, APostWithoutAnAnswerComesBackWithThePostsBehindItWhichAreNotSent) {
  for (const bool emptyReply : {false, true}) {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::string> seen;
    bool firstPostMayEnd = false;
    const ChatRequest request = [&](const std::string& url) -> HttpResponse* {
      std::unique_lock<std::mutex> guard(lock);
      seen.push_back(url);
      changed.notify_all();
      if (url == "post a") {  // held until the rest are queued, then unanswered
        changed.wait(guard, [&] { return firstPostMayEnd; });
        return emptyReply ? MakeResponse("") : nullptr;
      }
      return MakeResponse("HTTP/1.0 200 OK\r\n\r\n");
    };
    std::atomic<int> answered{0};
    std::vector<std::vector<std::string>> lost;
    ChatSendQueue queue(request, ChatPostOutcomes{[&] { answered.fetch_add(1); },
                                                  [&](std::vector<std::string> texts) {
                                                    std::lock_guard<std::mutex> guard(lock);
                                                    lost.push_back(std::move(texts));
                                                    changed.notify_all();
                                                  }});
    queue.Queue("join");
    ASSERT_TRUE(queue.QueuePost("post a", "a"));
    ASSERT_TRUE(queue.QueuePost("post b", "b\r\nsur deux lignes"));
    queue.Queue("leave");
    ASSERT_TRUE(queue.QueuePost("post c", "c"));
    {
      std::unique_lock<std::mutex> guard(lock);
      ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(10), [&] { return seen.size() == 2; }));
      firstPostMayEnd = true;
      changed.notify_all();
      ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(10), [&] { return !lost.empty() && seen.size() == 3; }));
      EXPECT_EQ(lost, (std::vector<std::vector<std::string>>{{"a", "b\r\nsur deux lignes", "c"}})) << emptyReply;
      EXPECT_EQ(seen, (std::vector<std::string>{"join", "post a", "leave"})) << emptyReply;
    }
    EXPECT_EQ(queue.PostsWaiting(), 0u);
    EXPECT_EQ(answered.load(), 0);
    ASSERT_TRUE(queue.QueuePost("post d", "d"));
    EXPECT_TRUE(WaitFor([&] { return answered.load() == 1; })) << "sent again, answered";
  }
}

// The window's end waits for the request under way (a slow server's), and
// for what the thread does with its reply, but not for the ones queued.
TEST(ChatSendQueue, StopsAfterTheRequestUnderWayAndDropsTheRest) {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<std::string> seen;
  const ChatRequest slowServer = [&](const std::string& url) -> HttpResponse* {
    {
      std::lock_guard<std::mutex> guard(lock);
      seen.push_back(url);
      changed.notify_all();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the server's own time
    return MakeResponse("HTTP/1.0 200 OK\r\n\r\nL 1");
  };
  std::atomic<bool> handled{false};
  std::optional<ChatSendQueue> queue(std::in_place, slowServer);
  queue->Queue("under way", [&](const HttpResponse* response) { handled.store(response != nullptr); });
  queue->QueuePost("dropped");
  queue->Queue("dropped too", [](const HttpResponse*) { ADD_FAILURE() << "a dropped request answered"; });
  {
    std::unique_lock<std::mutex> guard(lock);
    ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(10), [&] { return !seen.empty(); }));
  }
  queue.reset();
  EXPECT_TRUE(handled.load()) << "the end waited for the request under way and its reply";
  std::lock_guard<std::mutex> guard(lock);
  EXPECT_EQ(seen, std::vector<std::string>{"under way"});
}

}  // namespace
