#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testbed/tunnel/TunnelFraming.h"

namespace {

std::vector<std::string> ReadAll(TunnelFrameReader& reader) {
  std::vector<std::string> frames;
  while (auto frame = reader.Next()) frames.push_back(*frame);
  return frames;
}

// Frames arrive cut anywhere by TCP: every split of the stream gives the same frames.
TEST(TunnelFrameReader, GivesTheSameFramesWhereverTheStreamIsCut) {
  const std::vector<std::string> sent = {"first packet", "", std::string(300, 'x'),
                                         std::string("\0\1\2", 3)};
  std::string stream;
  for (const auto& packet : sent) stream += EncodeTunnelFrame(packet);

  for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
    TunnelFrameReader reader;
    reader.Feed(stream.data(), cut);
    auto frames = ReadAll(reader);
    reader.Feed(stream.data() + cut, stream.size() - cut);
    for (auto& frame : ReadAll(reader)) frames.push_back(frame);
    ASSERT_EQ(frames, sent) << "cut at " << cut;
  }
}

TEST(TunnelFrameReader, LengthIsBigEndianAndCoversTheLargestPacket) {
  const std::string packet(kMaxTunnelPacket, 'p');
  const std::string frame = EncodeTunnelFrame(packet);
  ASSERT_EQ(frame.size(), kMaxTunnelPacket + 2);
  EXPECT_EQ(static_cast<unsigned char>(frame[0]), 0xFF);
  EXPECT_EQ(static_cast<unsigned char>(frame[1]), 0xFF);

  TunnelFrameReader reader;
  reader.Feed(frame.data(), frame.size() - 1);
  EXPECT_FALSE(reader.Next());
  reader.Feed(frame.data() + frame.size() - 1, 1);
  EXPECT_EQ(reader.Next(), packet);
}

TEST(TunnelGreeting, AcceptsOnlyAnAddressWithAPrefixLength) {
  const auto good = ParseTunnelGreeting("ADDR 10.200.0.2/24");
  ASSERT_TRUE(good);
  EXPECT_EQ(good->address, "10.200.0.2");
  EXPECT_EQ(good->prefixLength, 24);

  for (const char* bad : {"", "ADDR", "ADDR 10.200.0.2", "ADDR 10.200.0.2/", "ADDR 10.200.0.2/33",
                          "ADDR 10.200.0.2/0", "ADDR 10.200.0.2/24x", "ADDR 10.200.0/24",
                          "addr 10.200.0.2/24", "ADDR host/24"}) {
    EXPECT_FALSE(ParseTunnelGreeting(bad)) << bad;
  }
}

}  // namespace
