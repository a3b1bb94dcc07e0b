// What a reply holds as it arrives, and the largest a record can count.
#include "http/ReplyBuffer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

namespace {

TEST(ReplyBuffer, RecordCountsUpTo2GiBLessOneByte) {
  constexpr int64_t kLongest = std::numeric_limits<int32_t>::max();
  EXPECT_TRUE(FitsResponse(0));
  EXPECT_TRUE(FitsResponse(kLongest));
  EXPECT_FALSE(FitsResponse(kLongest + 1));
}

TEST(ReplyBuffer, AreaGrowsWithWhatArrivedNotWithTheReceives) {
  ReceiveArea area;
  ReplyBuffer reply(kMaxReplyBytes, area, std::malloc);
  constexpr std::size_t kArrived = 20019;
  for (std::size_t i = 0; i < kArrived; ++i) {
    std::size_t room = 0;
    char* into = reply.Room(kReceiveChunkSize, room);
    ASSERT_NE(into, nullptr);
    ASSERT_EQ(room, kReceiveChunkSize);
    *into = static_cast<char>('a' + i % 26);
    reply.Commit(1);
  }
  EXPECT_LE(area.Capacity(), 2 * (kArrived + kReceiveChunkSize));
  HttpResponsePtr response(reply.HandOver());
  ASSERT_NE(response, nullptr);
  ASSERT_EQ(response->length, static_cast<int32_t>(kArrived));
  EXPECT_EQ(response->data[kArrived - 1], static_cast<char>('a' + (kArrived - 1) % 26));
  EXPECT_EQ(response->data[kArrived], '\0');
}

TEST(ReplyBuffer, HoldsAtMostOneBytePastItsBound) {
  ReceiveArea area;
  ReplyBuffer reply(25000, area, std::malloc);
  while (reply.Size() < 25000) {
    std::size_t room = 0;
    ASSERT_NE(reply.Room(kReceiveChunkSize, room), nullptr);
    reply.Commit(std::min<std::size_t>(room, static_cast<std::size_t>(25000 - reply.Size())));
  }
  EXPECT_FALSE(reply.PastBound());
  std::size_t room = 0;
  ASSERT_NE(reply.Room(kReceiveChunkSize, room), nullptr);
  EXPECT_EQ(room, 1u) << "enough to tell that more came";
  reply.Commit(room);
  EXPECT_TRUE(reply.PastBound());
  EXPECT_EQ(area.Capacity(), 25001u);
}

}  // namespace
