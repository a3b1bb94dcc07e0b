#include "chat/ChatPoller.h"

#include <mutex>

#include "chat/ChatReplies.h"
#include "chat/ChatUrls.h"

void ChatCursor::BeginStay() { packed_.fetch_add(uint64_t{1} << 32, std::memory_order_acq_rel); }

void ChatCursor::Set(int32_t cursor) {
  uint64_t now = packed_.load(std::memory_order_acquire);
  while (!packed_.compare_exchange_weak(now, Pack(Position{Unpack(now).stay, cursor}), std::memory_order_acq_rel)) {
  }
}

bool ChatCursor::Advance(const Position& from, int32_t cursor) {
  uint64_t expected = Pack(from);
  return packed_.compare_exchange_strong(expected, Pack(Position{from.stay, cursor}), std::memory_order_acq_rel);
}

void ChatRunning::Set(bool running) {
  {
    std::lock_guard guard(lock_);
    running_ = running;
  }
  changed_.notify_all();
}

bool ChatRunning::IsSet() const {
  std::lock_guard guard(lock_);
  return running_;
}

bool ChatRunning::WaitUntilSet() {
  std::unique_lock guard(lock_);
  changed_.wait(guard, [this] { return running_ || ended_; });
  return !ended_;
}

void ChatRunning::End() {
  {
    std::lock_guard guard(lock_);
    ended_ = true;
  }
  changed_.notify_all();
}

ChatRequest MakeChatRequest(std::string userAgentText, HttpGetOptions options) {
  return [userAgent = std::move(userAgentText), options = std::move(options)](const std::string& url) {
    return HttpGet(url, 1, userAgent.c_str(), options);
  };
}

ChatPoller::ChatPoller(ChatSessionState& state, std::string chatHost, ChatRequest request,
                       ChatPollListener& listener, Waiter& sleeper)
    : state_(state),
      chatHost_(std::move(chatHost)),
      request_(std::move(request)),
      listener_(listener),
      sleeper_(sleeper) {}

bool ChatPoller::RunCycle() {
  if (state_.running.IsSet()) {
    if (cycleCounter_ > kChatPresenceAfterCycles) {
      const int32_t accountId = state_.accountId.load(std::memory_order_acquire);
      HttpResponsePtr ignored(request_(ChatPresenceUrl(chatHost_, accountId)));
      cycleCounter_ = 0;
    }
    ++cycleCounter_;
    Poll();
  }
  return sleeper_.Wait(kChatPollPause);
}

void ChatPoller::Poll() {
  const ChatCursor::Position from = state_.cursor.Now();
  const HttpResponsePtr response(request_(ChatPollUrl(chatHost_, from.cursor)));
  if (!response) {
    return;  // nothing changes; the next cycle tries again
  }
  const ChatPollReply reply = ParsePollReply(FindReplyBody(*response, kNoReplyLimit).value_or(""));
  // A reply that comes after a leave belongs to a stay that is over: its
  // cursor would set the new stay's back, its lines and nicks are stale.
  if (!state_.cursor.Advance(from, reply.cursor.value_or(from.cursor))) {
    return;
  }
  listener_.ReplaceNickList(reply.nickNames);
  for (const ChatMessageRecord& message : reply.messages) {
    listener_.AppendLine(message.line);
  }
}

struct ChatPollThread::Run final : ChatPollListener {
  Run(std::shared_ptr<ChatSessionState> shared, std::string chatHost, ChatRequest request,
      ChatPollListener& listener)
      : state(std::move(shared)),
        target(&listener),
        poller(*state, std::move(chatHost), std::move(request), *this, sleeper) {}

  // To the owner's listener while it is there.
  void ReplaceNickList(const std::vector<std::string>& nickNames) override {
    std::lock_guard guard(lock);
    if (target != nullptr) target->ReplaceNickList(nickNames);
  }
  void AppendLine(const std::string& line) override {
    std::lock_guard guard(lock);
    if (target != nullptr) target->AppendLine(line);
  }
  void Leave() {
    std::lock_guard guard(lock);
    target = nullptr;
  }

  const std::shared_ptr<ChatSessionState> state;
  std::mutex lock;
  ChatPollListener* target;  // guarded by lock
  StoppableWaiter sleeper;
  ChatPoller poller;
};

ChatPollThread::ChatPollThread(std::shared_ptr<ChatSessionState> state, std::string chatHost, ChatRequest request,
                               ChatPollListener& listener)
    : run_(std::make_shared<Run>(std::move(state), std::move(chatHost), std::move(request), listener)),
      worker_(kChatStopWait) {
  worker_.Post([run = run_](const WorkerStop& stop) {
    // While no chat runs the thread sleeps on the running flag.
    while (!stop.Requested() && run->state->running.WaitUntilSet() && run->poller.RunCycle()) {
    }
  });
}

ChatPollThread::~ChatPollThread() {
  run_->state->running.End();
  run_->sleeper.Stop();
  run_->Leave();
  worker_.Stop();
}
