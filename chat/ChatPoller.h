#pragma once
// The chat poll thread's cycles: while the chat window's running flag is set,
// a poll request every cycle and a presence request with the 32nd cycle and
// then every 31st; each cycle ends with a pause of 1000 ms. While no chat
// runs the thread sleeps until one does.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "http/HttpGet.h"
#include "platform/clock/Waiter.h"
#include "platform/thread/Worker.h"

inline constexpr std::chrono::milliseconds kChatPollPause{1000};
inline constexpr int kChatPresenceAfterCycles = 30;  // presence once the counter is above this
// How long the chat window's end waits for each of its threads: one request
// within the chat's time-outs (ChatLink.h), its look-up and its exchange.
inline constexpr std::chrono::milliseconds kChatStopWait{9000};

// "depuis", the id of the last message received, with the stay in the room
// it belongs to (each join and each leave begins a stay). The chat window
// writes it when a join reply gives one; the poll thread moves it with each
// poll reply, but only within the stay the poll began in, so that a reply
// in flight across a leave and a join cannot set the new stay's cursor back.
class ChatCursor {
 public:
  struct Position {
    uint32_t stay = 0;
    int32_t cursor = 0;
  };

  Position Now() const { return Unpack(packed_.load(std::memory_order_acquire)); }
  int32_t Value() const { return Now().cursor; }
  // The chat window (UI thread): a join or a leave.
  void BeginStay();
  // The chat window (UI thread): the join reply's cursor, in the stay it began.
  void Set(int32_t cursor);
  // The poll thread: moves it from where the poll began to `cursor`; false,
  // and nothing changed, when a stay has begun since (or it moved otherwise).
  bool Advance(const Position& from, int32_t cursor);

 private:
  static uint64_t Pack(const Position& p) { return (uint64_t{p.stay} << 32) | static_cast<uint32_t>(p.cursor); }
  static Position Unpack(uint64_t packed) {
    return Position{static_cast<uint32_t>(packed >> 32), static_cast<int32_t>(static_cast<uint32_t>(packed))};
  }

  std::atomic<uint64_t> packed_{0};
};

// Whether a chat runs: set by the chat window when the join reply is in,
// cleared at leave. The poll thread sleeps on it while it is clear, so an
// idle program has no poll thread waking every second.
class ChatRunning {
 public:
  void Set(bool running);
  bool IsSet() const;
  // Returns once a chat runs (true) or the poll thread is ending (false).
  bool WaitUntilSet();
  // The poll thread is ending: the wait under way and every later one return false.
  void End();

 private:
  mutable std::mutex lock_;
  std::condition_variable changed_;
  bool running_ = false;
  bool ended_ = false;
};

// What the chat window and the poll thread share. The UI thread writes the
// account id at join, `running` when the join reply is in and at leave, the
// cursor's stays; the poll thread reads them and moves the cursor.
struct ChatSessionState {
  ChatRunning running;
  std::atomic<int32_t> accountId{-1};
  ChatCursor cursor;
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
// the pause short, leaves the listener and stops the thread within
// kChatStopWait. The thread shares the state and holds its own poller, so a
// thread left to end alone touches nothing of its owner's.
class ChatPollThread {
 public:
  ChatPollThread(std::shared_ptr<ChatSessionState> state, std::string chatHost, ChatRequest request,
                 ChatPollListener& listener);
  ~ChatPollThread();
  ChatPollThread(const ChatPollThread&) = delete;
  ChatPollThread& operator=(const ChatPollThread&) = delete;

 private:
  struct Run;  // the thread's share: the state, the pause, the poller, the way to the listener

  std::shared_ptr<Run> run_;
  Worker worker_;  // last: it stops first
};
