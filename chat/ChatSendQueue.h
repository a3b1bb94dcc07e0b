#pragma once
// The chat window's requests that must reach the chat server in the order
// they were made: joins, posts and leaves. One thread sends them one at a
// time, so that a burst of messages arrives as typed, and a leave never
// overtakes the posts before it nor a join the leave before it. A post that
// gets no answer is handed back with the posts waiting behind it, which are
// then not sent, so that no message is lost without a word and none arrives
// before one typed earlier.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "chat/ChatPoller.h"
#include "http/HttpGet.h"

// Posts that may wait behind the one under way; a silent server holds each
// for its time-outs, so a longer queue would only hold the user's words longer.
inline constexpr std::size_t kChatPostsWaitingLimit = 16;

// What becomes of the posts, told on the sending thread.
struct ChatPostOutcomes {
  // A post got an answer.
  std::function<void()> answered;
  // A post got none (no reply, or an empty one: no server, a dropped
  // connection): its text, then the texts of the posts that waited behind
  // it, in the order they were made.
  std::function<void(std::vector<std::string> texts)> lost;
};

class ChatSendQueue {
 public:
  // Called on the sending thread with the response, or null when none came;
  // the response is released after the call.
  using ReplyHandler = std::function<void(const HttpResponse* response)>;

  explicit ChatSendQueue(ChatRequest request, ChatPostOutcomes outcomes = {},
                         std::size_t postsWaitingLimit = kChatPostsWaitingLimit);
  // Lets the request under way end (its time-outs bound it), drops the ones
  // still waiting and joins the thread.
  ~ChatSendQueue();
  ChatSendQueue(const ChatSendQueue&) = delete;
  ChatSendQueue& operator=(const ChatSendQueue&) = delete;

  // The post of `text` (as typed) at `url`; false, with nothing queued, when
  // postsWaitingLimit posts wait already.
  bool QueuePost(std::string url, std::string text = {});
  // A join or a leave: always queued.
  void Queue(std::string url, ReplyHandler onReply = {});
  std::size_t PostsWaiting() const;

 private:
  struct Job {
    std::string url;
    bool post = false;
    std::string text;  // a post's, as typed
    ReplyHandler onReply;
  };
  void Run();
  // The texts of the posts still queued, taken out of the queue.
  std::vector<std::string> TakeWaitingPosts();

  ChatRequest request_;
  ChatPostOutcomes outcomes_;
  const std::size_t postsWaitingLimit_;
  mutable std::mutex lock_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  std::size_t postsWaiting_ = 0;
  bool stopping_ = false;
  std::thread thread_;  // last: it starts once the rest is made
};
