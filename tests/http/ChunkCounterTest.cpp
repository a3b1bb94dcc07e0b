// Where the reply ends when one receive call takes several chunks at once:
// as it would have ended with a call per chunk.
#include "http/ChunkCounter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "http/HttpGet.h"

namespace {

// Filler with "</html>" put at `at`, unless it is npos.
std::string Bytes(std::size_t count, std::size_t at = std::string::npos) {
  std::string bytes(count, 'x');
  if (at != std::string::npos) bytes.replace(at, 7, "</html>");
  return bytes;
}

struct Case {
  const char* name;
  int32_t chunkLimit;
  std::vector<std::string> receives;
  std::optional<std::size_t> kept;  // of the last receive; none: reading goes on
};

TEST(ChunkCounter, ReceivesOfSeveralChunksEndWhereSingleChunksWould) {
  constexpr std::size_t kChunk = kReceiveChunkSize;
  const Case cases[] = {
      {"limit 1: two chunks in one receive", 1, {Bytes(2 * kChunk)}, 2 * kChunk},
      {"limit 1: a short receive, then one chunk more", 1, {Bytes(100), Bytes(kChunk)}, kChunk},
      {"limit 0: one chunk", 0, {Bytes(kChunk)}, kChunk},
      {"html end in the second chunk", kNoChunkLimit, {Bytes(3 * kChunk, kChunk + 20)}, 2 * kChunk},
      {"html end across two chunks is not seen", kNoChunkLimit, {Bytes(3 * kChunk, kChunk - 3)}, std::nullopt},
      {"html end in the short last piece", kNoChunkLimit, {Bytes(kChunk + 30, kChunk + 10)}, kChunk + 30},
      {"the close ends it", kNoChunkLimit, {Bytes(2 * kChunk), ""}, 0},
  };
  for (const Case& c : cases) {
    ChunkCounter chunks(c.chunkLimit);
    std::optional<std::size_t> kept;
    for (const std::string& received : c.receives) {
      ASSERT_FALSE(kept) << c.name << ": ended before its last receive";
      ASSERT_LE(received.size(), chunks.BytesWanted()) << c.name;
      kept = chunks.EndWithin(received.data(), received.size());
    }
    EXPECT_EQ(kept, c.kept) << c.name;
  }
}

TEST(ChunkCounter, AsksNoMoreThanTheLimitLeaves) {
  ChunkCounter limited(1);
  EXPECT_EQ(limited.BytesWanted(), 2 * kReceiveChunkSize);
  const std::string some(100, 'x');
  EXPECT_FALSE(limited.EndWithin(some.data(), some.size()));
  EXPECT_EQ(limited.BytesWanted(), kReceiveChunkSize);
  EXPECT_GT(ChunkCounter(kNoChunkLimit).BytesWanted(), 2 * kReceiveChunkSize);
}

}  // namespace
