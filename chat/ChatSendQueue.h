#pragma once
// The chat window's requests that must reach the chat server in the order
// they were made: joins, posts and leaves. One thread sends them one at a
// time, so that a burst of messages arrives as typed, and a leave never
// overtakes the posts before it nor a join the leave before it. A post that
// gets no answer is handed back with the posts waiting behind it, which are
// then not sent, so that no message is lost without a word and none arrives
// before one typed earlier.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chat/ChatPoller.h"
#include "http/HttpGet.h"
#include "platform/thread/Worker.h"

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

  // The request, the outcomes and the reply handlers go to the sending
  // thread, which keeps them as long as it runs.
  explicit ChatSendQueue(ChatRequest request, ChatPostOutcomes outcomes = {},
                         std::size_t postsWaitingLimit = kChatPostsWaitingLimit,
                         std::chrono::milliseconds stopWait = kChatStopWait);
  // Drops the requests still waiting and waits for the one under way, at
  // most stopWait (its time-outs bound it): a thread still inside it then
  // ends alone.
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
  struct Shared;  // the queue, the request and the outcomes, shared with the thread
  // Sends the request at the head of the queue, on the sending thread.
  static void SendNext(Shared& shared);

  std::shared_ptr<Shared> shared_;
  Worker worker_;  // last: it stops first
};
