#include "testbed/tunnel/AolTunnel.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "testbed/tunnel/TunDevice.h"
#include "testbed/tunnel/TunnelFraming.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kConnectTimeoutMs = 5000;
constexpr int kGreetingTimeoutMs = 5000;
// Unacknowledged data older than this aborts the connection, so a tunnel whose
// own packets are routed into itself breaks within seconds, not minutes.
constexpr unsigned kUserTimeoutMs = 6000;
constexpr auto kKeepAlivePeriod = std::chrono::seconds(1);
constexpr auto kSilenceLimit = std::chrono::seconds(6);

std::string Reason(const std::string& what) { return what + ": " + std::strerror(errno); }

int ConnectWithTimeout(const std::string& hostPort, std::string* error) {
  const auto colon = hostPort.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == hostPort.size()) {
    *error = "access server must be HOST:PORT, not " + hostPort;
    return -1;
  }
  const std::string host = hostPort.substr(0, colon);
  const std::string port = hostPort.substr(colon + 1);
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (const int rc = getaddrinfo(host.c_str(), port.c_str(), &hints, &found); rc != 0) {
    *error = "cannot resolve " + host + ": " + gai_strerror(rc);
    return -1;
  }
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    freeaddrinfo(found);
    *error = Reason("socket");
    return -1;
  }
  int rc = connect(fd, found->ai_addr, found->ai_addrlen);
  freeaddrinfo(found);
  if (rc < 0 && errno == EINPROGRESS) {
    pollfd waiting{fd, POLLOUT, 0};
    rc = poll(&waiting, 1, kConnectTimeoutMs);
    if (rc == 0) {
      close(fd);
      *error = "connecting to " + hostPort + ": timed out";
      return -1;
    }
    int soError = 0;
    socklen_t length = sizeof soError;
    getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &length);
    errno = soError;
    rc = soError == 0 ? 0 : -1;
  }
  if (rc < 0) {
    *error = Reason("connecting to " + hostPort);
    close(fd);
    return -1;
  }
  const int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &kUserTimeoutMs, sizeof kUserTimeoutMs);
  return fd;
}

// The greeting line, read byte by byte so that no frame byte is taken with it.
bool ReadGreeting(int fd, std::string* line, std::string* error) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(kGreetingTimeoutMs);
  while (line->size() < 64) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd waiting{fd, POLLIN, 0};
    if (left <= 0 || poll(&waiting, 1, static_cast<int>(left)) <= 0) {
      *error = "no greeting from the access server";
      return false;
    }
    char c = 0;
    const ssize_t got = recv(fd, &c, 1, 0);
    if (got <= 0) {
      *error = "the access server closed the connection";
      return false;
    }
    if (c == '\n') return true;
    line->push_back(c);
  }
  *error = "greeting too long";
  return false;
}

// Sends all bytes on a non-blocking socket, waiting at most a few seconds.
bool SendAll(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd waiting{fd, POLLOUT, 0};
      if (poll(&waiting, 1, 5000) <= 0) return false;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return false;
  }
  return true;
}

class TcpAolTunnel : public AolTunnel {
 public:
  TcpAolTunnel(std::string accessServer, std::string alias)
      : accessServer_(std::move(accessServer)), alias_(std::move(alias)) {}
  ~TcpAolTunnel() override { Down(); }

  bool Up(std::string* error) override {
    std::string ignored;
    if (!error) error = &ignored;
    Down();
    socket_ = ConnectWithTimeout(accessServer_, error);
    if (socket_ < 0) return false;
    std::string greeting;
    if (!ReadGreeting(socket_, &greeting, error)) return Fail();
    const auto address = ParseTunnelGreeting(greeting);
    if (!address) {
      *error = "bad greeting from the access server: " + greeting;
      return Fail();
    }
    if (!device_.Open("aol%d", alias_, address->address, address->prefixLength, error)) {
      return Fail();
    }
    wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_ < 0) {
      *error = Reason("eventfd");
      return Fail();
    }
    up_.store(true, std::memory_order_release);
    pump_ = std::thread([this] { Pump(); });
    return true;
  }

  void Down() override {
    if (pump_.joinable()) {
      const uint64_t one = 1;
      [[maybe_unused]] const auto written = write(wake_, &one, sizeof one);
      pump_.join();
    }
    Release();
  }

  bool IsUp() const override { return up_.load(std::memory_order_acquire); }

 private:
  bool Fail() {
    Release();
    return false;
  }

  // Closing the tun descriptor removes the adapter.
  void Release() {
    up_.store(false, std::memory_order_release);
    device_.Close();
    if (socket_ >= 0) close(socket_);
    if (wake_ >= 0) close(wake_);
    socket_ = wake_ = -1;
  }

  void Pump() {
    TunnelFrameReader reader;
    std::string packet(kMaxTunnelPacket, '\0');
    auto lastHeard = Clock::now();
    auto lastKeepAlive = Clock::now();
    for (;;) {
      pollfd fds[3] = {{device_.fd(), POLLIN, 0}, {socket_, POLLIN, 0}, {wake_, POLLIN, 0}};
      if (poll(fds, 3, 250) < 0 && errno != EINTR) break;
      if (fds[2].revents) break;
      if (fds[0].revents & POLLIN) {
        const ssize_t n = read(device_.fd(), packet.data(), packet.size());
        if (n > 0 && !SendAll(socket_, EncodeTunnelFrame({packet.data(), static_cast<std::size_t>(n)}))) {
          break;
        }
      }
      if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
        char incoming[16384];
        const ssize_t n = recv(socket_, incoming, sizeof incoming, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) break;
        if (n > 0) {
          lastHeard = Clock::now();
          reader.Feed(incoming, static_cast<std::size_t>(n));
          while (auto frame = reader.Next()) {
            if (!frame->empty()) {
              [[maybe_unused]] const auto written = write(device_.fd(), frame->data(), frame->size());
            }
          }
        }
      }
      const auto now = Clock::now();
      if (now - lastHeard > kSilenceLimit) break;
      // Sent whatever the traffic, so that the echo proves the way back works.
      if (now - lastKeepAlive >= kKeepAlivePeriod) {
        if (!SendAll(socket_, EncodeTunnelFrame({}))) break;
        lastKeepAlive = now;
      }
    }
    // A lost connection takes the adapter away at once; Down() closes the rest.
    up_.store(false, std::memory_order_release);
    device_.Close();
  }

  std::string accessServer_;
  std::string alias_;
  TunDevice device_;
  int socket_ = -1;
  int wake_ = -1;
  std::atomic<bool> up_{false};
  std::thread pump_;
};

}  // namespace

std::unique_ptr<AolTunnel> MakeAolTunnel(const std::string& accessServer,
                                         const std::string& adapterAlias) {
  return std::make_unique<TcpAolTunnel>(accessServer, adapterAlias);
}
