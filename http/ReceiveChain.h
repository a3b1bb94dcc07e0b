#pragma once
// The reply as it arrives: one chunk per receive call, in order of receipt.
// The first chunk lives inside the chain; each further one is allocated when
// needed, and all are released with the chain.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

#include "http/HttpGet.h"

struct ReceiveChunk {
  ReceiveChunk* next = nullptr;
  char bytes[kReceiveChunkSize];  // only the first `count` are ever read
  int32_t count = 0;  // what the receive call delivered; 0: the server closed
};

class ReceiveChain {
 public:
  using Allocate = std::function<void*(std::size_t)>;
  explicit ReceiveChain(Allocate allocate) : allocate_(std::move(allocate)) {}
  ReceiveChain(const ReceiveChain&) = delete;
  ReceiveChain& operator=(const ReceiveChain&) = delete;
  ~ReceiveChain();

  ReceiveChunk& First() { return first_; }
  ReceiveChunk& Last() { return *last_; }
  // Links a new empty chunk after the last one; none when memory is short.
  ReceiveChunk* Append();
  // Sum of the counts; may exceed what one response can hold.
  int64_t TotalCount() const;
  // Copies every chunk's bytes, in order, to `out` (TotalCount() bytes).
  void CopyTo(char* out) const;

 private:
  Allocate allocate_;
  ReceiveChunk first_;
  ReceiveChunk* last_ = &first_;
};
