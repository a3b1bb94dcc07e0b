#include "http/Socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

timeval ToTimeval(std::chrono::milliseconds span) {
  // A zero time-out would mean "wait for ever" to the kernel.
  const auto bounded = std::max(span, std::chrono::milliseconds(1));
  timeval value{};
  value.tv_sec = static_cast<time_t>(bounded.count() / 1000);
  value.tv_usec = static_cast<suseconds_t>((bounded.count() % 1000) * 1000);
  return value;
}

bool SetBlocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

// Waits for a non-blocking connect to finish, at most until `deadline`.
bool FinishConnect(int fd, Clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      return false;
    }
    pollfd watch{fd, POLLOUT, 0};
    const int ready = poll(&watch, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) {
      continue;
    }
    if (ready <= 0) {
      return false;
    }
    int error = 0;
    socklen_t size = sizeof error;
    return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
  }
}

}  // namespace

UniqueFd ConnectTcp(uint32_t address, uint16_t port, std::chrono::milliseconds connectTimeout,
                        std::chrono::milliseconds ioTimeout) {
  const auto deadline = Clock::now() + connectTimeout;
  UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!socket.Valid()) {
    return {};
  }
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(port);
  peer.sin_addr.s_addr = address;
  const int started = connect(socket.Get(), reinterpret_cast<const sockaddr*>(&peer), sizeof peer);
  if (started != 0 && (errno != EINPROGRESS || !FinishConnect(socket.Get(), deadline))) {
    return {};
  }
  const timeval io = ToTimeval(ioTimeout);
  if (!SetBlocking(socket.Get()) || !SetReceiveTimeout(socket, ioTimeout) ||
      setsockopt(socket.Get(), SOL_SOCKET, SO_SNDTIMEO, &io, sizeof io) != 0) {
    return {};
  }
  return socket;
}

bool SetReceiveTimeout(const UniqueFd& socket, std::chrono::milliseconds wait) {
  const timeval value = ToTimeval(wait);
  return setsockopt(socket.Get(), SOL_SOCKET, SO_RCVTIMEO, &value, sizeof value) == 0;
}

ssize_t SendOnce(const UniqueFd& socket, const char* bytes, std::size_t count) {
  ssize_t sent;
  do {
    sent = send(socket.Get(), bytes, count, MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  return sent;
}

ssize_t ReceiveOnce(const UniqueFd& socket, char* bytes, std::size_t capacity) {
  ssize_t received;
  do {
    received = recv(socket.Get(), bytes, capacity, 0);
  } while (received < 0 && errno == EINTR);
  return received;
}
