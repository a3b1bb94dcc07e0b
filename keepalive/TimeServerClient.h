#pragma once
// One TIME exchange per message 2026: connect to port 37 of the time server,
// read its four bytes and, when the server and the PC agree on the hour of
// the day, set the clock to the server's time. Runs on the UI thread; the
// main window hands it messages 2026 and 2025 from its WindowProc. Failures
// go to the window as message 2027 with the failing step's text.

#include <chrono>
#include <memory>
#include <string>

#include "keepalive/AsyncSocketEvents.h"
#include "platform/UniqueFd.h"
#include "platform/clock/SystemClock.h"
#include "platform/ui/Messages.h"

class TimeServerClient {
 public:
  // A connection still unanswered after `connectTimeout` fails as a refused one does.
  TimeServerClient(MessageTarget& window, SystemClock& clock,
                   std::chrono::milliseconds connectTimeout = AsyncSocketEvents::kConnectTimeout);

  // Message 2026. `timeServer` is a dotted IPv4 address (no name look-up).
  // An exchange still under way is dropped for the new one.
  void OnStartTimeExchange(const std::string& timeServer);

  // Message 2025: wParam the socket, the low word of lParam the event.
  void OnTimeSocketEvent(WPARAM wParam, LPARAM lParam);

  // The socket of the exchange under way, or -1.
  int timeSocket() const { return timeSocket_.Get(); }

 private:
  void OnConnected();
  void OnReadable();
  void UseAnswer();
  void PostFailure(long result, const char* step);
  // Ends an exchange: no more events, socket closed.
  bool CloseExchange();

  MessageTarget& window_;
  SystemClock& clock_;
  std::chrono::milliseconds connectTimeout_;
  UniqueFd timeSocket_;
  // Watches timeSocket_; declared after it, so it stops watching before the socket closes.
  std::unique_ptr<AsyncSocketEvents> events_;
  unsigned char timeValue_[4] = {};
  int receivedBytes_ = 0;
};
