#include "chat/ChatPoller.h"

#include "chat/ChatReplies.h"
#include "chat/ChatUrls.h"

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
  if (state_.running.load(std::memory_order_acquire) != 0) {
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
  const int32_t depuis = state_.cursor.load(std::memory_order_acquire);
  const HttpResponsePtr response(request_(ChatPollUrl(chatHost_, depuis)));
  if (!response) {
    return;  // nothing changes; the next cycle tries again
  }
  const ChatPollReply reply = ParsePollReply(FindReplyBody(*response, kNoReplyLimit).value_or(""));
  if (reply.cursor) {
    state_.cursor.store(*reply.cursor, std::memory_order_release);
  }
  listener_.ReplaceNickList(reply.nickNames);
  for (const ChatMessageRecord& message : reply.messages) {
    listener_.AppendLine(message.line);
  }
}

ChatPollThread::ChatPollThread(ChatSessionState& state, std::string chatHost, ChatRequest request,
                               ChatPollListener& listener)
    : poller_(state, std::move(chatHost), std::move(request), listener, sleeper_),
      thread_([this] {
        while (poller_.RunCycle()) {
        }
      }) {}

ChatPollThread::~ChatPollThread() {
  sleeper_.Stop();
  thread_.join();
}
