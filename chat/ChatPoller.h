#pragma once
// The chat poll thread's cycles: while the chat window's running flag is set,
// a poll request every cycle and a presence request with the 32nd cycle and
// then every 31st; each cycle ends with a pause of 1000 ms.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "http/HttpGet.h"
#include "platform/clock/Waiter.h"

inline constexpr std::chrono::milliseconds kChatPollPause{1000};
inline constexpr int kChatPresenceAfterCycles = 30;  // presence once the counter is above this

// What the chat window and the poll thread share. The UI thread writes all
// three at join and `running` at leave; the poll thread reads them and
// writes the cursor.
struct ChatSessionState {
  std::atomic<int> running{0};
  std::atomic<int32_t> accountId{-1};
  std::atomic<int32_t> cursor{0};  // "depuis": id of the last message received
};

// Where the poll results go; called on the poll thread.
class ChatPollListener {
 public:
  virtual ~ChatPollListener() = default;
  // The nick list is emptied and filled with these, given in reply order
  // (the window inserts each at the top, so it shows them reversed).
  virtual void ReplaceNickList(const std::vector<std::string>& nickNames) = 0;
  // One display line for the conversation.
  virtual void AppendLine(const std::string& line) = 0;
};

// Sends one chat request; none when there is no response (HttpGet's contract).
using ChatRequest = std::function<HttpResponse*(const std::string& url)>;

// HttpGet with these options, a chunk limit of 1 and the program's user-agent text.
ChatRequest MakeChatRequest(std::string userAgentText, HttpGetOptions options);

class ChatPoller {
 public:
  ChatPoller(ChatSessionState& state, std::string chatHost, ChatRequest request,
             ChatPollListener& listener, Waiter& sleeper);

  // One cycle; false when the pause was cut short.
  bool RunCycle();
  int CycleCounter() const { return cycleCounter_; }

 private:
  void Poll();

  ChatSessionState& state_;
  std::string chatHost_;
  ChatRequest request_;
  ChatPollListener& listener_;
  Waiter& sleeper_;
  int cycleCounter_ = 0;  // not reset while the chat is stopped
};

// The poll thread: cycles from construction until destruction, which cuts
// the pause short and joins it.
class ChatPollThread {
 public:
  ChatPollThread(ChatSessionState& state, std::string chatHost, ChatRequest request,
                 ChatPollListener& listener);
  ~ChatPollThread();
  ChatPollThread(const ChatPollThread&) = delete;
  ChatPollThread& operator=(const ChatPollThread&) = delete;

 private:
  StoppableWaiter sleeper_;
  ChatPoller poller_;
  std::thread thread_;
};
