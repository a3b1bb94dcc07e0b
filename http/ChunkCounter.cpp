#include "http/ChunkCounter.h"

#include <algorithm>

#include "http/HttpGet.h"

namespace {
// Chunks one receive call may take at once.
constexpr int64_t kChunksPerReceive = 8;
}  // namespace

std::size_t ChunkCounter::BytesWanted() const {
  const int64_t chunks =
      limit_ == kNoChunkLimit ? kChunksPerReceive : std::min(kChunksPerReceive, limit_ + 1 - taken_);
  return static_cast<std::size_t>(chunks) * kReceiveChunkSize;
}

std::optional<std::size_t> ChunkCounter::EndWithin(const char* bytes, std::size_t count) {
  std::size_t offset = 0;
  do {
    const std::size_t piece = std::min(kReceiveChunkSize, count - offset);
    const char* chunk = bytes + offset;
    offset += piece;
    ++taken_;
    if ((limit_ != kNoChunkLimit && taken_ > limit_) || ContainsHtmlEnd(chunk, static_cast<int32_t>(piece))) {
      return offset;
    }
  } while (offset < count);
  return std::nullopt;
}
