#include "chat/ChatSendQueue.h"

#include <utility>

ChatSendQueue::ChatSendQueue(ChatRequest request, std::size_t postsWaitingLimit)
    : request_(std::move(request)), postsWaitingLimit_(postsWaitingLimit), thread_([this] { Run(); }) {}

ChatSendQueue::~ChatSendQueue() {
  {
    std::lock_guard<std::mutex> guard(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

bool ChatSendQueue::QueuePost(std::string url) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (postsWaiting_ >= postsWaitingLimit_) {
      return false;
    }
    ++postsWaiting_;
    jobs_.push_back(Job{std::move(url), true, {}});
  }
  wake_.notify_one();
  return true;
}

void ChatSendQueue::Queue(std::string url, ReplyHandler onReply) {
  {
    std::lock_guard<std::mutex> guard(lock_);
    jobs_.push_back(Job{std::move(url), false, std::move(onReply)});
  }
  wake_.notify_one();
}

std::size_t ChatSendQueue::PostsWaiting() const {
  std::lock_guard<std::mutex> guard(lock_);
  return postsWaiting_;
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
  }
}
