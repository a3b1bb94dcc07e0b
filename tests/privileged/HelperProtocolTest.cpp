// The helper's reader takes only the protocol's requests, each of its exact
// form, and its checks allow only what the TIME exchange and the pinger need.

#include <gtest/gtest.h>

#include <cerrno>

#include "netinfo/Ipv4.h"
#include "privileged/HelperProtocol.h"
#include "privileged/helper/EchoSender.h"
#include "privileged/helper/RequestChecks.h"

namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> bytes;
  for (int v : values) bytes.push_back(static_cast<uint8_t>(v));
  return bytes;
}

TEST(HelperProtocol, RequestsAndRepliesReadBackAsWritten) {
  EchoRequest echo{Ipv4Address(192, 0, 2, 7), 0x1234, 3, 0xA1B2C3D4};
  const auto read = ReadHelperRequest(EncodeRequest(77, echo).data(), EncodeRequest(77, echo).size());
  ASSERT_TRUE(read.body) << read.fault;
  EXPECT_EQ(read.tag, 77);
  const auto& back = std::get<EchoRequest>(*read.body);
  EXPECT_EQ(back.destination, echo.destination);
  EXPECT_EQ(back.identifier, 0x1234);
  EXPECT_EQ(back.sequence, 3);
  EXPECT_EQ(back.timestamp, 0xA1B2C3D4u);

  EchoReply reply;
  reply.stage = EchoStage::kReceiveFailed;
  reply.error = EAGAIN;
  reply.sender = Ipv4Address(192, 0, 2, 7);
  reply.datagram = {0x45, 0, 1, 2};
  const std::vector<uint8_t> wire = EncodeReply(9, reply);
  const auto readReply = ReadHelperReply(wire.data(), wire.size());
  ASSERT_TRUE(readReply.body) << readReply.fault;
  const auto& replyBack = std::get<EchoReply>(*readReply.body);
  EXPECT_EQ(replyBack.stage, EchoStage::kReceiveFailed);
  EXPECT_EQ(replyBack.error, EAGAIN);
  EXPECT_EQ(replyBack.datagram, reply.datagram);

  const std::vector<uint8_t> clock = EncodeRequest(1, ClockRequest{0xBF126DC0});
  EXPECT_EQ(clock, Bytes({'O', 'h', 2, 3, 1, 0, 4, 0, 0xC0, 0x6D, 0x12, 0xBF}));
}

TEST(HelperProtocol, ASessionRouteReadsBackAsWrittenAndItsChecksHold) {
  const SessionRouteChange change{SessionRouteChange::kRemove, Ipv4Address(128, 0, 0, 0), 1, 0, 5, 1,
                                  Ipv4Address(10, 200, 0, 5)};
  const std::vector<uint8_t> wire = EncodeRequest(4, change);
  EXPECT_EQ(wire.size(), kHelperHeaderSize + 22);
  const auto read = ReadHelperRequest(wire.data(), wire.size());
  ASSERT_TRUE(read.body) << read.fault;
  const RouteWriteRequest back = SessionRouteRequestOf(std::get<SessionRouteChange>(*read.body));
  EXPECT_EQ(back.kind, RouteWriteKind::kRemove);
  EXPECT_EQ(back.route, (SessionRoute{Ipv4Address(128, 0, 0, 0), 1, 0, 5, 1, Ipv4Address(10, 200, 0, 5)}));
  EXPECT_FALSE(RouteWriteRefusal(back));
  for (const auto& [offset, value] : std::vector<std::pair<std::size_t, uint8_t>>{{0, 3}, {5, 33}}) {
    std::vector<uint8_t> bad = wire;
    bad[kHelperHeaderSize + offset] = value;  // a kind that is none; a prefix past 32
    EXPECT_FALSE(ReadHelperRequest(bad.data(), bad.size()).body) << offset;
  }
}

TEST(HelperProtocol, MalformedMessagesAreRefusedWithTheirFault) {
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"short header", Bytes({'O', 'h', 2, 1, 0, 0, 0})},
      {"no magic", Bytes({'X', 'h', 1, 1, 0, 0, 0, 0})},
      {"another version", Bytes({'O', 'h', 3, 1, 0, 0, 0, 0})},
      {"length beyond the packet", Bytes({'O', 'h', 2, 3, 0, 0, 4, 0, 1, 2})},
      {"length short of the packet", Bytes({'O', 'h', 2, 1, 0, 0, 0, 0, 9})},
      {"clock body of 3", Bytes({'O', 'h', 2, 3, 0, 0, 3, 0, 1, 2, 3})},
      {"echo body of 13", Bytes({'O', 'h', 2, 5, 0, 0, 13, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13})},
      {"hello with a body", Bytes({'O', 'h', 2, 1, 0, 0, 1, 0, 0})},
      {"a reply as a request", Bytes({'O', 'h', 2, 2, 0, 0, 5, 0, 1, 0, 0, 0, 0})},
      {"unknown type", Bytes({'O', 'h', 2, 0x40, 0, 0, 0, 0})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto read = ReadHelperRequest(c.bytes.data(), c.bytes.size());
    EXPECT_FALSE(read.body);
    EXPECT_FALSE(read.fault.empty());
  }
  std::vector<uint8_t> huge(kHelperMessageMax + 1, 0);
  EXPECT_FALSE(ReadHelperRequest(huge.data(), huge.size()).body);
}

TEST(HelperChecks, ClockOnlyWithinTheClocksOwnHour) {
  // 2001-08-01 12:00:00 UTC is 0xBF126DC0 after 1900, 996667200 after 1970.
  constexpr int64_t kNoon = 996667200;
  const struct {
    int64_t now;
    uint32_t target;
    bool allowed;
  } cases[] = {
      {kNoon + 59 * 60, 0xBF126DC0, true},           // 12:59 and 12:00
      {kNoon - 1, 0xBF126DC0, false},                // 11:59:59
      {kNoon + 3600, 0xBF126DC0, false},             // 13:00
      {kNoon + 3 * 86400, 0xBF126DC0, true},         // whole days apart, as the TIME rule allows
      {kNoon, 2208988800u - 1, false},               // 1969
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.now);
    EXPECT_EQ(!ClockRefusal(ClockRequest{c.target}, c.now).has_value(), c.allowed);
  }
}

TEST(HelperChecks, EchoOnlyWithTheProgramsIdentifierToOneHost) {
  const int32_t pid = 0x51234;
  const struct {
    uint32_t destination;
    uint16_t identifier;
    bool allowed;
  } cases[] = {
      {Ipv4Address(192, 0, 2, 7), 0x1234, true},
      {Ipv4Address(127, 0, 0, 1), 0x1234, true},
      {Ipv4Address(192, 0, 2, 7), 0x1235, false},
      {Ipv4Address(0, 0, 0, 0), 0x1234, false},
      {Ipv4Address(255, 255, 255, 255), 0x1234, false},
      {Ipv4Address(224, 0, 0, 1), 0x1234, false},
      {Ipv4Address(240, 0, 0, 1), 0x1234, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.destination);
    EXPECT_EQ(!EchoRefusal(EchoRequest{c.destination, c.identifier, 0, 0}, pid).has_value(), c.allowed);
  }
}

TEST(HelperProtocol, ARouteReplyCarriesTheKernelsErrnoAndWords) {
  const std::vector<uint8_t> wire = EncodeReply(5, RouteReply{ENETUNREACH, "Nexthop has invalid gateway"});
  const auto read = ReadHelperReply(wire.data(), wire.size());
  ASSERT_TRUE(read.body) << read.fault;
  const auto& back = std::get<RouteReply>(*read.body);
  EXPECT_EQ(back.error, ENETUNREACH);
  EXPECT_EQ(back.message, "Nexthop has invalid gateway");
  // Words past the bound are cut, never sent as a reply the reader refuses.
  const std::vector<uint8_t> long_ = EncodeReply(6, RouteReply{EINVAL, std::string(500, 'x')});
  EXPECT_EQ(long_.size(), kHelperHeaderSize + 4 + kRouteMessageMax);
  EXPECT_TRUE(ReadHelperReply(long_.data(), long_.size()).body);
}

TEST(HelperEcho, RequestIsThePingersFormWithAValidChecksum) {
  uint8_t bytes[44];
  BuildEchoRequest(EchoRequest{0, 0xBEEF, 2, 0x01020304}, bytes);
  EXPECT_EQ(bytes[0], 8);
  EXPECT_EQ(bytes[1], 0);
  EXPECT_EQ(bytes[4] | bytes[5] << 8, 0xBEEF);
  EXPECT_EQ(bytes[6] | bytes[7] << 8, 2);
  EXPECT_EQ(bytes[8], 4);
  for (int i = 12; i < 44; ++i) EXPECT_EQ(bytes[i], 0x45);
  uint32_t sum = 0;
  for (int i = 0; i < 44; i += 2) sum += static_cast<uint32_t>(bytes[i] | bytes[i + 1] << 8);
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  EXPECT_EQ(sum, 0xFFFFu);
}

}  // namespace
