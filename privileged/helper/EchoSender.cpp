#include "privileged/helper/EchoSender.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "privileged/helper/RequestChecks.h"

namespace {

constexpr auto kReplyWait = std::chrono::milliseconds(1000);

uint16_t Checksum(const uint8_t* bytes, int length) {
  uint32_t sum = 0;
  for (int i = 0; i + 1 < length; i += 2) {
    uint16_t word;
    std::memcpy(&word, bytes + i, 2);
    sum += word;
  }
  sum = (sum >> 16) + (sum & 0xFFFF);
  sum += sum >> 16;
  return static_cast<uint16_t>(~sum);
}

sockaddr_in AddressOf(uint32_t address) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = address;
  return to;
}

}  // namespace

void BuildEchoRequest(const EchoRequest& request, uint8_t (&bytes)[44]) {
  std::memset(bytes, 0, sizeof bytes);
  bytes[0] = 8;
  std::memcpy(bytes + 4, &request.identifier, 2);
  std::memcpy(bytes + 6, &request.sequence, 2);
  std::memcpy(bytes + 8, &request.timestamp, 4);
  std::memset(bytes + 12, 0x45, 32);
  const uint16_t sum = Checksum(bytes, 44);
  std::memcpy(bytes + 2, &sum, 2);
}

EchoSender::EchoSender() = default;

bool EchoSender::TooSoon() const {
  return lastSent_ && std::chrono::steady_clock::now() - *lastSent_ < std::chrono::milliseconds(kEchoSpacingMs);
}

std::optional<EchoReply> EchoSender::Send(uint16_t tag, const EchoRequest& request) {
  EchoReply failed;
  failed.stage = EchoStage::kSendFailed;
  // One socket per request, gone with its answer: between bursts the helper
  // holds no raw socket, and nothing of an earlier request is read.
  socket_ = UniqueFd(::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_ICMP));
  if (!socket_.Valid()) {
    failed.error = errno;
    return failed;
  }
  uint8_t bytes[44];
  BuildEchoRequest(request, bytes);
  const sockaddr_in to = AddressOf(request.destination);
  lastSent_ = std::chrono::steady_clock::now();
  if (sendto(socket_.Get(), bytes, sizeof bytes, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0) {
    failed.error = errno;
    socket_.Close();
    return failed;
  }
  pending_ = Pending{tag, request.destination, *lastSent_ + kReplyWait};
  return std::nullopt;
}

int EchoSender::MillisecondsLeft() const {
  if (!pending_) return -1;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(pending_->deadline -
                                                                          std::chrono::steady_clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

std::optional<EchoReply> EchoSender::Receive() {
  if (!pending_) return std::nullopt;
  for (;;) {
    EchoReply reply;
    reply.datagram.resize(kHelperEchoDatagramMax);
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    const ssize_t received = recvfrom(socket_.Get(), reply.datagram.data(), reply.datagram.size(), 0,
                                      reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (received < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return std::nullopt;
      reply.stage = EchoStage::kReceiveFailed;
      reply.error = errno;
      reply.datagram.clear();
      pending_.reset();
      socket_.Close();
      return reply;
    }
    // ICMP from other hosts is none of the program's business.
    if (from.sin_addr.s_addr != pending_->destination) continue;
    reply.datagram.resize(static_cast<std::size_t>(received));
    reply.sender = from.sin_addr.s_addr;
    pending_.reset();
    socket_.Close();
    return reply;
  }
}

std::optional<EchoReply> EchoSender::Expire() {
  if (!pending_ || MillisecondsLeft() > 0) return std::nullopt;
  pending_.reset();
  socket_.Close();
  EchoReply reply;
  reply.stage = EchoStage::kReceiveFailed;
  reply.error = EAGAIN;
  return reply;
}
