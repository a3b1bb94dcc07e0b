#include "keepalive/EchoChannel.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "keepalive/Pinger.h"
#include "platform/UniqueFd.h"

namespace {

constexpr int kIpv4HeaderSize = 20;

bool SetTimeouts(int socket, EchoOpenFailure& failure) {
  timeval timeout{};
  timeout.tv_sec = 1;
  if (setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout) != 0) {
    failure = {EchoOpenFailure::kReceiveTimeout, errno};
    return false;
  }
  if (setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout) != 0) {
    failure = {EchoOpenFailure::kSendTimeout, errno};
    return false;
  }
  return true;
}

class SocketChannel : public EchoChannel {
 public:
  explicit SocketChannel(UniqueFd socket) : socket_(std::move(socket)) {}
  ssize_t Send(const uint8_t* request, int size, const sockaddr_in& to) override {
    return sendto(socket_.Get(), request, static_cast<size_t>(size), 0, reinterpret_cast<const sockaddr*>(&to),
                  sizeof to);
  }

 protected:
  UniqueFd socket_;
};

class RawChannel final : public SocketChannel {
 public:
  using SocketChannel::SocketChannel;
  ssize_t Receive(uint8_t* buffer, int size, sockaddr_in& from) override {
    socklen_t length = sizeof from;
    return recvfrom(socket_.Get(), buffer, static_cast<size_t>(size), 0, reinterpret_cast<sockaddr*>(&from),
                    &length);
  }
};

// The kernel matches answers to the socket by its identifier, which it
// writes into each request itself: the socket is bound to ours, and when that
// is taken, the identifier the kernel gave stands for ours in the answers.
class UnprivilegedChannel final : public SocketChannel {
 public:
  UnprivilegedChannel(UniqueFd socket, uint16_t kernelIdentifier)
      : SocketChannel(std::move(socket)), kernelIdentifier_(kernelIdentifier) {}
  ssize_t Receive(uint8_t* buffer, int size, sockaddr_in& from) override {
    if (size <= kIpv4HeaderSize) {
      errno = EINVAL;
      return -1;
    }
    socklen_t length = sizeof from;
    const ssize_t received = recvfrom(socket_.Get(), buffer + kIpv4HeaderSize,
                                      static_cast<size_t>(size - kIpv4HeaderSize), 0,
                                      reinterpret_cast<sockaddr*>(&from), &length);
    if (received < 0) return received;
    // The IPv4 header a raw socket would have read before the message.
    std::memset(buffer, 0, kIpv4HeaderSize);
    buffer[0] = 0x45;
    const auto total = static_cast<uint16_t>(received + kIpv4HeaderSize);
    buffer[2] = static_cast<uint8_t>(total >> 8);
    buffer[3] = static_cast<uint8_t>(total);
    buffer[8] = 64;
    buffer[9] = IPPROTO_ICMP;
    std::memcpy(buffer + 12, &from.sin_addr.s_addr, 4);
    uint8_t* identifier = buffer + kIpv4HeaderSize + 4;
    if (received >= 8) {
      uint16_t got;
      std::memcpy(&got, identifier, 2);
      if (got == kernelIdentifier_) {
        const uint16_t ours = EchoIdentifier();
        std::memcpy(identifier, &ours, 2);
      }
    }
    return received + kIpv4HeaderSize;
  }

 private:
  uint16_t kernelIdentifier_;
};

std::unique_ptr<EchoChannel> OpenUnprivileged(EchoOpenFailure& failure) {
  UniqueFd socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP));
  if (!socket.Valid()) return nullptr;
  if (!SetTimeouts(socket.Get(), failure)) return nullptr;
  // The port is the identifier, in the bytes the request carries it in.
  sockaddr_in own{};
  own.sin_family = AF_INET;
  const uint16_t identifier = EchoIdentifier();
  std::memcpy(&own.sin_port, &identifier, 2);
  if (bind(socket.Get(), reinterpret_cast<const sockaddr*>(&own), sizeof own) != 0) {
    own.sin_port = 0;
    bind(socket.Get(), reinterpret_cast<const sockaddr*>(&own), sizeof own);
  }
  socklen_t length = sizeof own;
  getsockname(socket.Get(), reinterpret_cast<sockaddr*>(&own), &length);
  uint16_t kernelIdentifier;
  std::memcpy(&kernelIdentifier, &own.sin_port, 2);
  return std::make_unique<UnprivilegedChannel>(std::move(socket), kernelIdentifier);
}

}  // namespace

bool UnprivilegedEchoAllowed() {
  return UniqueFd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP)).Valid();
}

std::unique_ptr<EchoChannel> LocalEchoChannels::Open(EchoOpenFailure& failure) {
  UniqueFd raw(::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP));
  if (raw.Valid()) {
    if (!SetTimeouts(raw.Get(), failure)) return nullptr;
    return std::make_unique<RawChannel>(std::move(raw));
  }
  const int rawError = errno;
  EchoOpenFailure unprivilegedFailure;
  if (std::unique_ptr<EchoChannel> channel = OpenUnprivileged(unprivilegedFailure)) return channel;
  failure = unprivilegedFailure.step != EchoOpenFailure::kSocket ? unprivilegedFailure
                                                                 : EchoOpenFailure{EchoOpenFailure::kSocket, rawError};
  return nullptr;
}
