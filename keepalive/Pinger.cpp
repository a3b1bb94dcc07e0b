#include "keepalive/Pinger.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "platform/clock/TickCount.h"
#include "platform/log/Log.h"

namespace {

constexpr uint8_t kEchoRequestType = 8;
constexpr uint8_t kEchoReplyType = 0;
constexpr int kChecksumOffset = 2;
constexpr int kIdentifierOffset = 4;
constexpr int kSequenceOffset = 6;
constexpr int kTimestampOffset = 8;
constexpr int kDataOffset = 12;
constexpr uint8_t kDataByte = 0x45;
constexpr auto kPauseAfterAnswer = std::chrono::milliseconds(1000);

// Fields are kept in the machine's byte order, not in network order.
template <typename T>
void StoreNative(uint8_t* at, T value) {
  std::memcpy(at, &value, sizeof value);
}

// Reads a field of a received datagram; bytes past the end read as 0.
template <typename T>
T LoadNative(const uint8_t* buffer, int received, int offset) {
  uint8_t bytes[sizeof(T)] = {};
  for (int i = 0; i < static_cast<int>(sizeof(T)) && offset + i < received; ++i) {
    bytes[i] = buffer[offset + i];
  }
  T value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

std::string DottedAddress(const sockaddr_in& address) {
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
  return text;
}

bool IsTimeout(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

// The resolver first, then the text as a dotted address.
bool ResolveHost(const std::string& host, sockaddr_in& address) {
  address = {};
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) == 0 && found != nullptr) {
    std::memcpy(&address, found->ai_addr, sizeof address);
    address.sin_port = 0;
    freeaddrinfo(found);
    return true;
  }
  const in_addr_t dotted = inet_addr(host.c_str());
  if (dotted == INADDR_NONE) {
    return false;
  }
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = dotted;
  return true;
}

std::unique_ptr<uint8_t[]> ZeroFilledBuffer() {
  return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[kPingBufferSize]());
}

enum class EchoOutcome { kAnswered, kTimedOut, kFailed };

// A send or receive that failed: a time-out is written and the burst goes on
// with its next request; any other error is written and ends the burst.
EchoOutcome FailedCall(const char* call) {
  const int error = errno;
  if (IsTimeout(error)) {
    std::printf("timed out\n");
    return EchoOutcome::kTimedOut;
  }
  std::fprintf(stderr, "%s failed: %d\n", call, error);
  LogWarning(LogChannel::kPing, std::string("burst ended: ") + call + ": " + std::strerror(error));
  return EchoOutcome::kFailed;
}

// The send time, the sequence number and the checksum of the next request.
void StampEchoRequest(uint8_t* request, uint16_t sequence) {
  StoreNative<uint16_t>(request + kChecksumOffset, 0);
  StoreNative<uint32_t>(request + kTimestampOffset, GetTickCount());
  StoreNative<uint16_t>(request + kSequenceOffset, sequence);
  StoreNative<uint16_t>(request + kChecksumOffset, InternetChecksum(request, kEchoRequestSize));
}

// One request sent and one datagram received (and written out) for it.
EchoOutcome EchoOnce(EchoChannel& channel, const uint8_t* request, uint8_t* answer, const sockaddr_in& destination) {
  const ssize_t sent = channel.Send(request, kEchoRequestSize, destination);
  if (sent < 0) {
    return FailedCall("sendto");
  }
  if (sent < kEchoRequestSize) {
    std::printf("Wrote %d bytes\n", static_cast<int>(sent));
  }
  sockaddr_in sender{};
  const ssize_t received = channel.Receive(answer, kPingBufferSize, sender);
  if (received < 0) {
    return FailedCall("recvfrom");
  }
  DecodeEchoReply(answer, static_cast<int>(received), sender);
  return EchoOutcome::kAnswered;
}

}  // namespace

uint16_t EchoIdentifier() { return static_cast<uint16_t>(getpid() & 0xFFFF); }

uint16_t InternetChecksum(const uint8_t* bytes, int length) {
  uint32_t sum = 0;
  int i = 0;
  for (; i + 1 < length; i += 2) {
    uint16_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    sum += word;
  }
  if (i < length) {
    // The odd byte sits where the first byte of a word would.
    uint16_t word = 0;
    std::memcpy(&word, bytes + i, 1);
    sum += word;
  }
  sum = (sum >> 16) + (sum & 0xFFFF);
  sum += sum >> 16;
  return static_cast<uint16_t>(~sum);
}

void FillEchoRequest(uint8_t* buffer, int size) {
  buffer[0] = kEchoRequestType;
  buffer[1] = 0;
  StoreNative<uint16_t>(buffer + kChecksumOffset, 0);
  StoreNative<uint16_t>(buffer + kIdentifierOffset, EchoIdentifier());
  StoreNative<uint16_t>(buffer + kSequenceOffset, 0);
  for (int i = kDataOffset; i < size; ++i) {
    buffer[i] = kDataByte;
  }
}

void DecodeEchoReply(const uint8_t* buffer, int received, const sockaddr_in& sender) {
  const int headerLength = received > 0 ? 4 * (buffer[0] & 0x0F) : 0;
  if (received < headerLength + 8) {
    std::printf("Too few bytes from %s\n", DottedAddress(sender).c_str());
    return;
  }
  const uint8_t type = buffer[headerLength];
  if (type != kEchoReplyType) {
    std::fprintf(stderr, "non-echo type %d recvd\n", type);
    return;
  }
  if (LoadNative<uint16_t>(buffer, received, headerLength + kIdentifierOffset) != EchoIdentifier()) {
    std::fprintf(stderr, "someone else's packet!\n");
    return;
  }
  const uint16_t sequence = LoadNative<uint16_t>(buffer, received, headerLength + kSequenceOffset);
  const uint32_t sent = LoadNative<uint32_t>(buffer, received, headerLength + kTimestampOffset);
  const auto elapsed = static_cast<int32_t>(GetTickCount() - sent);
  std::printf("%d bytes from %s:", received, DottedAddress(sender).c_str());
  std::printf(" icmp_seq = %d. ", sequence);
  std::printf(" time: %d ms ", elapsed);
  std::printf("\n");
}

int PingHost(const std::string& host, int requests) {
  StoppableWaiter pauses;
  return PingHost(host, requests, pauses);
}

int PingHost(const std::string& host, int requests, Waiter& pauses) {
  LocalEchoChannels channels;
  return PingHost(host, requests, pauses, channels);
}

int PingHost(const std::string& host, int requests, Waiter& pauses, EchoChannels& channels) {
  EchoOpenFailure failure;
  const std::unique_ptr<EchoChannel> channel = channels.Open(failure);
  if (!channel) {
    static constexpr const char* kLines[] = {"WSASocket() failed: %d\n", "failed to set recv timeout: %d\n",
                                             "failed to set send timeout: %d\n"};
    std::fprintf(stderr, kLines[failure.step], failure.error);
    LogWarning(LogChannel::kPing, std::string("no burst: ") + std::strerror(failure.error));
    return 0;
  }
  sockaddr_in destination{};
  if (!ResolveHost(host, destination)) {
    std::fprintf(stderr, "Unable to resolve %s\n", host.c_str());
    return 0;
  }
  const std::unique_ptr<uint8_t[]> request = ZeroFilledBuffer();
  const std::unique_ptr<uint8_t[]> answer = ZeroFilledBuffer();
  if (!request || !answer) {
    std::fprintf(stderr, "HeapAlloc failed %d\n", ENOMEM);
    return 0;
  }
  FillEchoRequest(request.get(), kEchoRequestSize);
  uint16_t sequence = 0;
  for (int i = 0; i < requests; ++i) {
    StampEchoRequest(request.get(), sequence++);
    const EchoOutcome outcome = EchoOnce(*channel, request.get(), answer.get(), destination);
    if (outcome == EchoOutcome::kFailed) {
      return 0;
    }
    // A pause cut short means the program is ending: what was sent is done.
    if (outcome == EchoOutcome::kAnswered && !pauses.Wait(kPauseAfterAnswer)) {
      return 1;
    }
  }
  return 1;
}
