#pragma once
// The language the program speaks with its privileged helper, one message
// per packet of a SOCK_SEQPACKET socketpair: an 8-byte header, then a body
// whose exact length each type fixes. Integers are little-endian; IPv4
// addresses are their four bytes in network order, as everywhere else.
//
//   0  'O' 'h'   magic
//   2  version   kHelperProtocolVersion
//   3  type      HelperType
//   4  tag       u16, chosen by the program, copied into the reply
//   6  length    u16, the body's size
//
// The helper reads only requests (hello, clock, echo, session route) and
// answers each with the reply of its type, or with kRefused.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

inline constexpr uint8_t kHelperProtocolVersion = 2;
inline constexpr std::size_t kHelperHeaderSize = 8;
// The largest datagram an echo reply carries, as the pinger's buffer holds.
inline constexpr std::size_t kHelperEchoDatagramMax = 1024;
inline constexpr std::size_t kHelperMessageMax = kHelperHeaderSize + 12 + kHelperEchoDatagramMax;

enum class HelperType : uint8_t {
  kHello = 1,
  kHelloReply = 2,
  kSetClock = 3,
  kClockReply = 4,
  kEcho = 5,
  kEchoReply = 6,
  // 7 was a route change as an ipRouteTable row, which no version 2 reads.
  kRouteReply = 8,
  kSessionRoute = 9,
  kRefused = 0x7F,
};

// The powers the helper holds, as its hello reply says.
enum HelperPower : uint32_t {
  kPowerRoutes = 1u << 0,  // CAP_NET_ADMIN
  kPowerEcho = 1u << 1,    // CAP_NET_RAW
  kPowerClock = 1u << 2,   // CAP_SYS_TIME
};

struct HelloRequest {};
// The TIME protocol's answer: seconds since 1900-01-01 00:00:00 UTC.
struct ClockRequest {
  uint32_t secondsSince1900 = 0;
};
// One echo request of the pinger's fixed form; the helper builds its bytes.
struct EchoRequest {
  uint32_t destination = 0;
  uint16_t identifier = 0;
  uint16_t sequence = 0;
  uint32_t timestamp = 0;
};
// One route the session's plans make or remove whole (netinfo/RouteWriter.h):
// an IPv4 unicast route of the main table with the session's protocol.
// Answered with a RouteReply: the kernel's errno and words.
struct SessionRouteChange {
  enum Kind : uint8_t { kAdd = 1, kRemove = 2 };
  uint8_t kind = kAdd;
  uint32_t destination = 0;
  uint8_t prefixLength = 0;
  uint32_t gateway = 0;
  uint32_t interfaceIndex = 0;
  uint32_t metric = 0;
  uint32_t preferredSource = 0;
};
using HelperRequest = std::variant<HelloRequest, ClockRequest, EchoRequest, SessionRouteChange>;

// How an echo went: the datagram received, or the step that failed.
enum class EchoStage : uint8_t { kReceived = 0, kSendFailed = 1, kReceiveFailed = 2 };

struct HelloReply {
  uint8_t version = 0;
  uint32_t powers = 0;
};
// The kernel's answer to a session route: 0 when made, else its errno, and
// the words it added (netlink's extended acknowledgement), cut at
// kRouteMessageMax bytes.
struct RouteReply {
  int32_t error = 0;
  std::string message;
};
inline constexpr std::size_t kRouteMessageMax = 200;
struct ClockReply {
  int32_t error = 0;  // 0, or the errno of clock_settime
};
struct EchoReply {
  EchoStage stage = EchoStage::kReceived;
  int32_t error = 0;  // the errno of the failed step; EAGAIN for a time-out
  uint32_t sender = 0;
  std::vector<uint8_t> datagram;  // IPv4 header first, as a raw socket reads it
};
// Why a request was refused.
enum class RefusalReason : uint8_t {
  kMalformed = 1,    // not a message of this protocol
  kNotAllowed = 2,   // a request of the protocol, but not one the program needs
  kBusy = 3,         // an echo while another waits, or too soon after the last
  kParentGone = 4,   // the program that started the helper has ended
};
struct Refusal {
  RefusalReason reason = RefusalReason::kMalformed;
};
using HelperReply = std::variant<HelloReply, ClockReply, EchoReply, RouteReply, Refusal>;

// One message read: its tag, and the request or what was wrong with it.
template <typename Body>
struct ReadMessage {
  uint16_t tag = 0;
  std::optional<Body> body;
  std::string fault;  // why it is not a message of the protocol; empty when read
};

// The helper's reader: a request, checked for form (magic, version, type,
// the exact length of its type's body, the values each field may take).
ReadMessage<HelperRequest> ReadHelperRequest(const uint8_t* data, std::size_t size);
// The program's reader of the helper's replies.
ReadMessage<HelperReply> ReadHelperReply(const uint8_t* data, std::size_t size);

std::vector<uint8_t> EncodeRequest(uint16_t tag, const HelperRequest& request);
std::vector<uint8_t> EncodeReply(uint16_t tag, const HelperReply& reply);

// The name of a refusal's reason, for the logs.
const char* RefusalText(RefusalReason reason);
