#pragma once
// The chunk rules over what receive calls delivered. A chunk is what one
// receive call of kReceiveChunkSize bytes would have delivered: one call may
// take several chunks of what is already queued, each ending the reply as
// that call would have. The reply ends after chunk limit + 1 chunks, at a
// chunk holding "</html>", or at the server's close.

#include <cstddef>
#include <cstdint>
#include <optional>

class ChunkCounter {
 public:
  explicit ChunkCounter(int32_t chunkLimit) : limit_(chunkLimit) {}

  // The most the next receive call should take.
  std::size_t BytesWanted() const;
  // How much of `count` bytes, received at once, the reply keeps when a chunk
  // among them ends it; none when reading goes on. Zero bytes are the close.
  std::optional<std::size_t> EndWithin(const char* bytes, std::size_t count);

 private:
  int64_t limit_;
  int64_t taken_ = 0;
};
