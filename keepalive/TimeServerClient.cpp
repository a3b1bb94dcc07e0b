#include "keepalive/TimeServerClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "keepalive/TimeMessages.h"
#include "keepalive/TimeProtocol.h"

namespace {

constexpr char kReadFailed[] = "recv (flag = 0)";
constexpr char kNothingReceived[] = "reçu 0 octets";
constexpr char kPeekFailed[] = "recv (flag = MSG_PEEK)";
constexpr char kCloseFailed[] = "closesocket";

bool WouldBlock(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

}  // namespace

TimeServerClient::TimeServerClient(MessageTarget& window, SystemClock& clock,
                                   std::chrono::milliseconds connectTimeout)
    : window_(window), clock_(clock), connectTimeout_(connectTimeout) {}

void TimeServerClient::OnStartTimeExchange(const std::string& timeServer) {
  // The new socket exists before the old one closes, so the two never share a
  // descriptor number and a late event of the old one cannot pass for the new one's.
  UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP));
  events_.reset();
  timeSocket_ = std::move(socket);
  receivedBytes_ = 0;
  if (!timeSocket_.Valid()) {
    return;
  }
  events_ = std::make_unique<AsyncSocketEvents>(timeSocket_.Get(), window_, kTimeSocketMessage,
                                                connectTimeout_);

  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(kTimeProtocolPort);
  // A host name gives INADDR_NONE, to which the connect fails.
  server.sin_addr.s_addr = inet_addr(timeServer.c_str());
  if (connect(timeSocket_.Get(), reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0 &&
      errno != EINPROGRESS) {
    events_->PostConnectFailure(errno);
  }
}

void TimeServerClient::OnTimeSocketEvent(WPARAM wParam, LPARAM lParam) {
  if (!timeSocket_.Valid() || wParam != static_cast<WPARAM>(timeSocket_.Get())) {
    return;
  }
  switch (SelectEvent(lParam)) {
    case kSocketConnect:
      OnConnected();
      break;
    case kSocketRead:
      OnReadable();
      break;
    default:
      break;
  }
}

void TimeServerClient::OnConnected() {
  unsigned char peeked[sizeof timeValue_];
  const ssize_t result = recv(timeSocket_.Get(), peeked, sizeof peeked, MSG_PEEK);
  // Connected with nothing to read yet is not a failure: the answer comes as a read event.
  if (result < 0 && !WouldBlock(errno)) {
    PostFailure(-1, kPeekFailed);
    CloseExchange();
  }
}

void TimeServerClient::OnReadable() {
  const ssize_t result = recv(timeSocket_.Get(), timeValue_ + receivedBytes_,
                              sizeof timeValue_ - static_cast<size_t>(receivedBytes_), 0);
  if (result < 0) {
    PostFailure(-1, kReadFailed);
    CloseExchange();
    return;
  }
  if (result == 0) {
    // A server that closes before all four bytes came gives no time either.
    PostFailure(0, kNothingReceived);
    CloseExchange();
    return;
  }
  receivedBytes_ += static_cast<int>(result);
  if (receivedBytes_ < static_cast<int>(sizeof timeValue_)) {
    events_->ReadDone();
    return;
  }
  UseAnswer();
  // Releasing the socket library has nothing to do here and cannot fail.
  if (!CloseExchange()) {
    PostFailure(-1, kCloseFailed);
  }
}

void TimeServerClient::UseAnswer() {
  uint32_t networkOrder;
  std::memcpy(&networkOrder, timeValue_, sizeof networkOrder);
  const SystemTime serverTime = TimeProtocolToSystemTime(ntohl(networkOrder));
  // The plausibility check: only a server that agrees on the hour of the day
  // sets the clock. Desktop clocks follow the kernel clock by themselves.
  if (serverTime.hour == clock_.GetSystemTime().hour) {
    clock_.SetSystemTime(serverTime);
  }
}

void TimeServerClient::PostFailure(long result, const char* step) {
  window_.PostMessage(kTimeFailureMessage, static_cast<WPARAM>(result), reinterpret_cast<LPARAM>(step));
}

bool TimeServerClient::CloseExchange() {
  events_.reset();
  receivedBytes_ = 0;
  return timeSocket_.Close();
}
