#include "chat/ChatSendQueue.h"

#include <utility>

ChatSendQueue::ChatSendQueue(ChatRequest request, ChatPostOutcomes outcomes, std::size_t postsWaitingLimit)
    : request_(std::move(request)),
      outcomes_(std::move(outcomes)),
      postsWaitingLimit_(postsWaitingLimit),
      thread_([this] { Run(); }) {}

ChatSendQueue::~ChatSendQueue() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

bool ChatSendQueue::QueuePost(std::string url, std::string text) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (postsWaiting_ >= postsWaitingLimit_) {
      return false;
    }
    ++postsWaiting_;
    jobs_.push_back(Job{std::move(url), true, std::move(text), {}});
  }
  wake_.notify_one();
  return true;
}

void ChatSendQueue::Queue(std::string url, ReplyHandler onReply) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    jobs_.push_back(Job{std::move(url), false, {}, std::move(onReply)});
  }
  wake_.notify_one();
}

std::size_t ChatSendQueue::PostsWaiting() const {
  std::lock_guard<std::mutex> guard(lock_);
  return postsWaiting_;
}

std::vector<std::string> ChatSendQueue::TakeWaitingPosts() {
  std::lock_guard<std::mutex> guard(lock_);
  std::vector<std::string> texts;
  std::deque<Job> kept;
  for (Job& job : jobs_) {
    if (job.post) {
      texts.push_back(std::move(job.text));
    } else {
      kept.push_back(std::move(job));
    }
  }
  jobs_ = std::move(kept);
  postsWaiting_ = 0;
  return texts;
}

void ChatSendQueue::Run() {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> guard(lock_);
      wake_.wait(guard, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) {
        return;
      }
      job = std::move(jobs_.front());
      jobs_.pop_front();
      if (job.post) {
        --postsWaiting_;
      }
    }
    const HttpResponsePtr response(request_(job.url));
    if (job.onReply) {
      job.onReply(response.get());
    }
    if (!job.post) {
      continue;
    }
    // An empty reply is no answer either: no server, or one that closed without a word.
    if (response != nullptr && response->length > 0) {
      if (outcomes_.answered) outcomes_.answered();
      continue;
    }
    std::vector<std::string> lost{std::move(job.text)};
    for (std::string& text : TakeWaitingPosts()) lost.push_back(std::move(text));
    if (outcomes_.lost) outcomes_.lost(std::move(lost));
  }
}
