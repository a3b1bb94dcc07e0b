#include "keepalive/AsyncSocketEvents.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include "keepalive/TimeMessages.h"

AsyncSocketEvents::AsyncSocketEvents(int socket, MessageTarget& window, UINT message,
                                     std::chrono::milliseconds connectTimeout)
    : socket_(socket),
      window_(window),
      message_(message),
      connectNotifier_(socket, QSocketNotifier::Write),
      readNotifier_(socket, QSocketNotifier::Read) {
  readNotifier_.setEnabled(false);
  QObject::connect(&connectNotifier_, &QSocketNotifier::activated, [this] { OnConnectDone(); });
  QObject::connect(&readNotifier_, &QSocketNotifier::activated, [this] { OnReadable(); });
  connectTimer_.setSingleShot(true);
  QObject::connect(&connectTimer_, &QTimer::timeout, [this] { OnConnectTimeout(); });
  connectTimer_.start(connectTimeout);
}

void AsyncSocketEvents::PostConnectFailure(int error) {
  connectNotifier_.setEnabled(false);
  connectTimer_.stop();
  Post(kSocketConnect, static_cast<uint16_t>(error));
}

void AsyncSocketEvents::ReadDone() {
  if (connected_) {
    readNotifier_.setEnabled(true);
  }
}

void AsyncSocketEvents::OnConnectDone() {
  connectNotifier_.setEnabled(false);
  connectTimer_.stop();
  // The outcome is left in the socket for the receiver to find (a peek
  // fails on a refused connection), so it is looked at without taking it.
  pollfd state{socket_, POLLOUT, 0};
  poll(&state, 1, 0);
  connected_ = (state.revents & (POLLERR | POLLHUP)) == 0;
  if (connected_) {
    readNotifier_.setEnabled(true);
  }
  // The error word only tells a failed connect from a good one.
  Post(kSocketConnect, connected_ ? 0 : 1);
}

void AsyncSocketEvents::OnConnectTimeout() {
  if (!connectNotifier_.isEnabled()) {
    return;
  }
  connectNotifier_.setEnabled(false);
  // Dropping the attempt leaves the socket unconnected, so that the
  // receiver's peek fails as it does after a refused connection.
  sockaddr unspecified{};
  unspecified.sa_family = AF_UNSPEC;
  ::connect(socket_, &unspecified, sizeof unspecified);
  Post(kSocketConnect, static_cast<uint16_t>(ETIMEDOUT));
}

void AsyncSocketEvents::OnReadable() {
  // One event until the receiver has read.
  readNotifier_.setEnabled(false);
  Post(kSocketRead, 0);
}

void AsyncSocketEvents::Post(uint16_t event, uint16_t error) {
  window_.PostMessage(message_, static_cast<WPARAM>(socket_), MakeSelectReply(event, error));
}
