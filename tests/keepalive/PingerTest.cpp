// The echo request, its checksum and the reading of answers, on buffers.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "keepalive/Pinger.h"
#include "platform/clock/TickCount.h"

namespace {

template <typename T>
void Store(std::vector<uint8_t>& bytes, size_t at, T value) {
  std::memcpy(bytes.data() + at, &value, sizeof value);
}

template <typename T>
T Load(const uint8_t* bytes) {
  T value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

sockaddr_in Sender(const char* dotted) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  inet_pton(AF_INET, dotted, &address.sin_addr);
  return address;
}

// An IPv4 header of `headerWords` 32-bit words, then an ICMP message.
std::vector<uint8_t> Datagram(int headerWords, uint8_t type, uint16_t identifier,
                              uint16_t sequence, uint32_t timestamp) {
  const size_t h = static_cast<size_t>(headerWords) * 4;
  std::vector<uint8_t> bytes(h + kEchoRequestSize, 0x45);
  std::fill(bytes.begin(), bytes.begin() + static_cast<long>(h), 0);
  bytes[0] = static_cast<uint8_t>(0x40 | headerWords);
  bytes[h] = type;
  bytes[h + 1] = 0;
  Store<uint16_t>(bytes, h + 2, 0);
  Store(bytes, h + 4, identifier);
  Store(bytes, h + 6, sequence);
  Store(bytes, h + 8, timestamp);
  return bytes;
}

struct DecodedLines {
  std::string out;
  std::string err;
};

DecodedLines Decode(const std::vector<uint8_t>& bytes, int received, const char* from) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  DecodeEchoReply(bytes.data(), received, Sender(from));
  DecodedLines lines;
  lines.out = testing::internal::GetCapturedStdout();
  lines.err = testing::internal::GetCapturedStderr();
  return lines;
}

TEST(FillEchoRequest, LaysOutTheRequestInMachineOrder) {
  std::vector<uint8_t> buffer(kPingBufferSize, 0);
  FillEchoRequest(buffer.data(), kEchoRequestSize);
  EXPECT_EQ(buffer[0], 8);
  EXPECT_EQ(buffer[1], 0);
  EXPECT_EQ(Load<uint16_t>(&buffer[2]), 0);
  EXPECT_EQ(Load<uint16_t>(&buffer[4]), static_cast<uint16_t>(getpid() & 0xFFFF));
  EXPECT_EQ(Load<uint16_t>(&buffer[6]), 0);
  EXPECT_EQ(Load<uint32_t>(&buffer[8]), 0u);
  for (int i = 12; i < kEchoRequestSize; ++i) {
    EXPECT_EQ(buffer[static_cast<size_t>(i)], 0x45) << i;
  }
  EXPECT_EQ(buffer[kEchoRequestSize], 0) << "nothing past the message";
}

TEST(InternetChecksum, MatchesTheRfcExampleAndOddLengths) {
  // RFC 1071's example: the sum of 0001 f203 f4f5 f6f7 is ddf2, stored as its complement.
  const uint8_t example[] = {0x00, 0x01, 0xf2, 0x03, 0xf4, 0xf5, 0xf6, 0xf7};
  uint16_t checksum = InternetChecksum(example, sizeof example);
  uint8_t stored[2];
  std::memcpy(stored, &checksum, 2);
  EXPECT_EQ(stored[0], 0x22);
  EXPECT_EQ(stored[1], 0x0d);

  // An odd byte counts as the first byte of a word padded with zero.
  const uint8_t odd[] = {0x00, 0x01, 0xf2};
  const uint8_t padded[] = {0x00, 0x01, 0xf2, 0x00};
  EXPECT_EQ(InternetChecksum(odd, 3), InternetChecksum(padded, 4));
  EXPECT_EQ(InternetChecksum(odd, 0), 0xFFFF);
}

TEST(InternetChecksum, OfAMessageHoldingItsChecksumIsZero) {
  std::vector<uint8_t> message(kPingBufferSize, 0);
  FillEchoRequest(message.data(), kEchoRequestSize);
  for (uint32_t stamp : {0u, 1u, 0xFFFFFFFFu, 123456789u}) {
    Store<uint16_t>(message, 2, 0);
    Store(message, 8, stamp);
    Store<uint16_t>(message, 6, static_cast<uint16_t>(stamp >> 7));
    Store(message, 2, InternetChecksum(message.data(), kEchoRequestSize));
    EXPECT_EQ(InternetChecksum(message.data(), kEchoRequestSize), 0) << stamp;
  }
}

TEST(DecodeEchoReply, ReadsTheReplyAfterHeadersOfEitherLength) {
  const uint16_t ours = static_cast<uint16_t>(getpid() & 0xFFFF);
  for (int words : {5, 6, 15}) {
    SCOPED_TRACE(words);
    const std::vector<uint8_t> reply = Datagram(words, 0, ours, 7, GetTickCount() - 3);
    const DecodedLines lines = Decode(reply, static_cast<int>(reply.size()), "10.0.0.2");
    const std::regex line(std::to_string(reply.size()) +
                          R"( bytes from 10\.0\.0\.2: icmp_seq = 7\.  time: (\d+) ms \n)");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(lines.out, match, line)) << lines.out;
    EXPECT_GE(std::stoi(match[1]), 3);
    EXPECT_LT(std::stoi(match[1]), 1000);
    EXPECT_EQ(lines.err, "");
  }
}

TEST(DecodeEchoReply, ReportsWhatIsNotOurReply) {
  const uint16_t ours = static_cast<uint16_t>(getpid() & 0xFFFF);
  const std::vector<uint8_t> reply = Datagram(5, 0, ours, 1, 0);
  // 20-byte header: 28 bytes hold type to sequence; fewer are too few.
  EXPECT_EQ(Decode(reply, 27, "192.0.2.9").out, "Too few bytes from 192.0.2.9\n");
  EXPECT_EQ(Decode(reply, 0, "192.0.2.9").out, "Too few bytes from 192.0.2.9\n");
  EXPECT_EQ(Decode(Datagram(15, 0, ours, 1, 0), 67, "192.0.2.9").out,
            "Too few bytes from 192.0.2.9\n");
  EXPECT_EQ(Decode(Datagram(5, 3, ours, 1, 0), 64, "192.0.2.9").err, "non-echo type 3 recvd\n");
  EXPECT_EQ(Decode(Datagram(5, 8, ours, 1, 0), 64, "192.0.2.9").err, "non-echo type 8 recvd\n");
  const DecodedLines foreign =
      Decode(Datagram(5, 0, static_cast<uint16_t>(ours ^ 0x8001), 1, 0), 64, "192.0.2.9");
  EXPECT_EQ(foreign.err, "someone else's packet!\n");
  EXPECT_EQ(foreign.out, "");
}

}  // namespace
