#include "privileged/HelperProtocol.h"

#include <cstring>

namespace {

constexpr uint8_t kMagic0 = 'O';
constexpr uint8_t kMagic1 = 'h';
constexpr uint32_t kAllPowers = kPowerRoutes | kPowerEcho | kPowerClock;

// Reads the fixed-size fields of one body, front to back.
class BodyReader {
 public:
  BodyReader(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  uint8_t U8() { return static_cast<uint8_t>(Take(1)); }
  uint16_t U16() { return static_cast<uint16_t>(Take(2)); }
  uint32_t U32() { return static_cast<uint32_t>(Take(4)); }
  // Addresses keep their byte order.
  uint32_t Address() {
    uint32_t value = 0;
    if (at_ + 4 <= size_) std::memcpy(&value, data_ + at_, 4);
    at_ += 4;
    return value;
  }
  std::size_t Left() const { return at_ <= size_ ? size_ - at_ : 0; }
  const uint8_t* Here() const { return data_ + at_; }

 private:
  uint64_t Take(std::size_t bytes) {
    uint64_t value = 0;
    for (std::size_t i = 0; i < bytes && at_ + i < size_; ++i) value |= uint64_t{data_[at_ + i]} << (8 * i);
    at_ += bytes;
    return value;
  }
  const uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

class BodyWriter {
 public:
  void U8(uint8_t v) { bytes.push_back(v); }
  void U16(uint16_t v) { Put(v, 2); }
  void U32(uint32_t v) { Put(v, 4); }
  void Address(uint32_t v) {
    uint8_t raw[4];
    std::memcpy(raw, &v, 4);
    bytes.insert(bytes.end(), raw, raw + 4);
  }
  std::vector<uint8_t> bytes;

 private:
  void Put(uint64_t v, int count) {
    for (int i = 0; i < count; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
};

struct Header {
  HelperType type{};
  uint16_t tag = 0;
  const uint8_t* body = nullptr;
  std::size_t bodySize = 0;
};

// The header's checks, common to both directions.
bool ReadHeader(const uint8_t* data, std::size_t size, Header& header, std::string& fault) {
  if (data == nullptr || size < kHelperHeaderSize) {
    fault = "shorter than a header";
    return false;
  }
  if (size > kHelperMessageMax) {
    fault = "longer than any message";
    return false;
  }
  BodyReader reader(data, size);
  const uint8_t magic0 = reader.U8();
  const uint8_t magic1 = reader.U8();
  if (magic0 != kMagic0 || magic1 != kMagic1) {
    fault = "no magic";
    return false;
  }
  const uint8_t version = reader.U8();
  if (version != kHelperProtocolVersion) {
    fault = "version " + std::to_string(version);
    return false;
  }
  header.type = static_cast<HelperType>(reader.U8());
  header.tag = reader.U16();
  const uint16_t length = reader.U16();
  if (length != size - kHelperHeaderSize) {
    fault = "length " + std::to_string(length) + " for a body of " + std::to_string(size - kHelperHeaderSize);
    return false;
  }
  header.body = data + kHelperHeaderSize;
  header.bodySize = length;
  return true;
}

bool SizeIs(const Header& header, std::size_t wanted, std::string& fault) {
  if (header.bodySize == wanted) return true;
  fault = "body of " + std::to_string(header.bodySize) + " bytes for type " +
          std::to_string(static_cast<int>(header.type)) + ", which has " + std::to_string(wanted);
  return false;
}

std::vector<uint8_t> Message(HelperType type, uint16_t tag, const std::vector<uint8_t>& body) {
  BodyWriter out;
  out.U8(kMagic0);
  out.U8(kMagic1);
  out.U8(kHelperProtocolVersion);
  out.U8(static_cast<uint8_t>(type));
  out.U16(tag);
  out.U16(static_cast<uint16_t>(body.size()));
  out.bytes.insert(out.bytes.end(), body.begin(), body.end());
  return std::move(out.bytes);
}

}  // namespace

ReadMessage<HelperRequest> ReadHelperRequest(const uint8_t* data, std::size_t size) {
  ReadMessage<HelperRequest> read;
  Header header;
  if (!ReadHeader(data, size, header, read.fault)) return read;
  read.tag = header.tag;
  BodyReader body(header.body, header.bodySize);
  switch (header.type) {
    case HelperType::kHello:
      if (SizeIs(header, 0, read.fault)) read.body = HelloRequest{};
      break;
    case HelperType::kSetClock:
      if (SizeIs(header, 4, read.fault)) read.body = ClockRequest{body.U32()};
      break;
    case HelperType::kEcho:
      if (SizeIs(header, 12, read.fault)) {
        EchoRequest echo;
        echo.destination = body.Address();
        echo.identifier = body.U16();
        echo.sequence = body.U16();
        echo.timestamp = body.U32();
        read.body = echo;
      }
      break;
    case HelperType::kSessionRoute:
      if (SizeIs(header, 22, read.fault)) {
        SessionRouteChange route;
        route.kind = body.U8();
        route.destination = body.Address();
        route.prefixLength = body.U8();
        route.gateway = body.Address();
        route.interfaceIndex = body.U32();
        route.metric = body.U32();
        route.preferredSource = body.Address();
        if (route.kind != SessionRouteChange::kAdd && route.kind != SessionRouteChange::kRemove) {
          read.fault = "session route of kind " + std::to_string(route.kind);
        } else if (route.prefixLength > 32 || route.interfaceIndex > INT32_MAX) {
          read.fault = "session route of prefix " + std::to_string(route.prefixLength);
        } else {
          read.body = route;
        }
      }
      break;
    default:
      read.fault = "type " + std::to_string(static_cast<int>(header.type)) + " is no request";
  }
  return read;
}

ReadMessage<HelperReply> ReadHelperReply(const uint8_t* data, std::size_t size) {
  ReadMessage<HelperReply> read;
  Header header;
  if (!ReadHeader(data, size, header, read.fault)) return read;
  read.tag = header.tag;
  BodyReader body(header.body, header.bodySize);
  switch (header.type) {
    case HelperType::kHelloReply:
      if (SizeIs(header, 5, read.fault)) {
        HelloReply hello;
        hello.version = body.U8();
        hello.powers = body.U32() & kAllPowers;
        read.body = hello;
      }
      break;
    case HelperType::kClockReply:
      if (SizeIs(header, 4, read.fault)) read.body = ClockReply{static_cast<int32_t>(body.U32())};
      break;
    case HelperType::kEchoReply: {
      if (header.bodySize < 9) {
        read.fault = "echo reply shorter than its fields";
        break;
      }
      EchoReply echo;
      const uint8_t stage = body.U8();
      if (stage > static_cast<uint8_t>(EchoStage::kReceiveFailed)) {
        read.fault = "echo stage " + std::to_string(stage);
        break;
      }
      echo.stage = static_cast<EchoStage>(stage);
      echo.error = static_cast<int32_t>(body.U32());
      echo.sender = body.Address();
      echo.datagram.assign(body.Here(), body.Here() + body.Left());
      read.body = std::move(echo);
      break;
    }
    case HelperType::kRouteReply: {
      if (header.bodySize < 4 || header.bodySize > 4 + kRouteMessageMax) {
        read.fault = "route reply of " + std::to_string(header.bodySize) + " bytes";
        break;
      }
      RouteReply route;
      route.error = static_cast<int32_t>(body.U32());
      route.message.assign(reinterpret_cast<const char*>(body.Here()), body.Left());
      read.body = std::move(route);
      break;
    }
    case HelperType::kRefused:
      if (SizeIs(header, 1, read.fault)) {
        const uint8_t reason = body.U8();
        if (reason < 1 || reason > static_cast<uint8_t>(RefusalReason::kParentGone)) {
          read.fault = "refusal reason " + std::to_string(reason);
        } else {
          read.body = Refusal{static_cast<RefusalReason>(reason)};
        }
      }
      break;
    default:
      read.fault = "type " + std::to_string(static_cast<int>(header.type)) + " is no reply";
  }
  return read;
}

std::vector<uint8_t> EncodeRequest(uint16_t tag, const HelperRequest& request) {
  BodyWriter body;
  HelperType type = HelperType::kHello;
  if (const auto* clock = std::get_if<ClockRequest>(&request)) {
    type = HelperType::kSetClock;
    body.U32(clock->secondsSince1900);
  } else if (const auto* echo = std::get_if<EchoRequest>(&request)) {
    type = HelperType::kEcho;
    body.Address(echo->destination);
    body.U16(echo->identifier);
    body.U16(echo->sequence);
    body.U32(echo->timestamp);
  } else if (const auto* session = std::get_if<SessionRouteChange>(&request)) {
    type = HelperType::kSessionRoute;
    body.U8(session->kind);
    body.Address(session->destination);
    body.U8(session->prefixLength);
    body.Address(session->gateway);
    body.U32(session->interfaceIndex);
    body.U32(session->metric);
    body.Address(session->preferredSource);
  }
  return Message(type, tag, body.bytes);
}

std::vector<uint8_t> EncodeReply(uint16_t tag, const HelperReply& reply) {
  BodyWriter body;
  HelperType type = HelperType::kRefused;
  if (const auto* hello = std::get_if<HelloReply>(&reply)) {
    type = HelperType::kHelloReply;
    body.U8(hello->version);
    body.U32(hello->powers);
  } else if (const auto* clock = std::get_if<ClockReply>(&reply)) {
    type = HelperType::kClockReply;
    body.U32(static_cast<uint32_t>(clock->error));
  } else if (const auto* echo = std::get_if<EchoReply>(&reply)) {
    type = HelperType::kEchoReply;
    body.U8(static_cast<uint8_t>(echo->stage));
    body.U32(static_cast<uint32_t>(echo->error));
    body.Address(echo->sender);
    const std::size_t kept = echo->datagram.size() < kHelperEchoDatagramMax ? echo->datagram.size()
                                                                            : kHelperEchoDatagramMax;
    body.bytes.insert(body.bytes.end(), echo->datagram.begin(), echo->datagram.begin() + static_cast<long>(kept));
  } else if (const auto* route = std::get_if<RouteReply>(&reply)) {
    type = HelperType::kRouteReply;
    body.U32(static_cast<uint32_t>(route->error));
    const std::string message = route->message.substr(0, kRouteMessageMax);
    body.bytes.insert(body.bytes.end(), message.begin(), message.end());
  } else if (const auto* refusal = std::get_if<Refusal>(&reply)) {
    body.U8(static_cast<uint8_t>(refusal->reason));
  }
  return Message(type, tag, body.bytes);
}

const char* RefusalText(RefusalReason reason) {
  switch (reason) {
    case RefusalReason::kMalformed: return "not a message of the protocol";
    case RefusalReason::kNotAllowed: return "not a request the program needs";
    case RefusalReason::kBusy: return "busy";
    case RefusalReason::kParentGone: return "the program has ended";
  }
  return "refused";
}
