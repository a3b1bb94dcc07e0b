#include "chat/ChatSendQueue.h"

#include <deque>
#include <mutex>
#include <utility>

struct ChatSendQueue::Shared {
  struct Request {
    std::string url;
    bool post = false;
    std::string text;  // a post's, as typed
    ReplyHandler onReply;
  };

  Shared(ChatRequest sender, ChatPostOutcomes told, std::size_t limit)
      : request(std::move(sender)), outcomes(std::move(told)), postsWaitingLimit(limit) {}

  // The texts of the posts still queued, taken out of the queue.
  std::vector<std::string> TakeWaitingPosts();

  const ChatRequest request;
  const ChatPostOutcomes outcomes;
  const std::size_t postsWaitingLimit;
  mutable std::mutex lock;
  std::deque<Request> queued;    // guarded by lock
  std::size_t postsWaiting = 0;  // guarded by lock
};

ChatSendQueue::ChatSendQueue(ChatRequest request, ChatPostOutcomes outcomes, std::size_t postsWaitingLimit,
                             std::chrono::milliseconds stopWait)
    : shared_(std::make_shared<Shared>(std::move(request), std::move(outcomes), postsWaitingLimit)),
      worker_(stopWait) {}

ChatSendQueue::~ChatSendQueue() { worker_.Stop(); }

bool ChatSendQueue::QueuePost(std::string url, std::string text) {
  {
    std::lock_guard guard(shared_->lock);
    if (shared_->postsWaiting >= shared_->postsWaitingLimit) {
      return false;
    }
    ++shared_->postsWaiting;
    shared_->queued.push_back(Shared::Request{std::move(url), true, std::move(text), {}});
  }
  // One turn of the thread per request queued, each taking the head.
  worker_.Post([shared = shared_](const WorkerStop&) { SendNext(*shared); });
  return true;
}

void ChatSendQueue::Queue(std::string url, ReplyHandler onReply) {
  {
    std::lock_guard guard(shared_->lock);
    shared_->queued.push_back(Shared::Request{std::move(url), false, {}, std::move(onReply)});
  }
  worker_.Post([shared = shared_](const WorkerStop&) { SendNext(*shared); });
}

std::size_t ChatSendQueue::PostsWaiting() const {
  std::lock_guard guard(shared_->lock);
  return shared_->postsWaiting;
}

std::vector<std::string> ChatSendQueue::Shared::TakeWaitingPosts() {
  std::lock_guard guard(lock);
  std::vector<std::string> texts;
  std::deque<Request> kept;
  for (Request& waiting : queued) {
    if (waiting.post) {
      texts.push_back(std::move(waiting.text));
    } else {
      kept.push_back(std::move(waiting));
    }
  }
  queued = std::move(kept);
  postsWaiting = 0;
  return texts;
}

void ChatSendQueue::SendNext(Shared& shared) {
  Shared::Request next;
  {
    std::lock_guard guard(shared.lock);
    if (shared.queued.empty()) {
      return;  // a post taken back with a lost one before its turn came
    }
    next = std::move(shared.queued.front());
    shared.queued.pop_front();
    if (next.post) {
      --shared.postsWaiting;
    }
  }
  const HttpResponsePtr response(shared.request(next.url));
  if (next.onReply) {
    next.onReply(response.get());
  }
  if (!next.post) {
    return;
  }
  // An empty reply is no answer either: no server, or one that closed without a word.
  if (response != nullptr && response->length > 0) {
    if (shared.outcomes.answered) shared.outcomes.answered();
    return;
  }
  std::vector<std::string> lost{std::move(next.text)};
  for (std::string& text : shared.TakeWaitingPosts()) lost.push_back(std::move(text));
  if (shared.outcomes.lost) shared.outcomes.lost(std::move(lost));
}
