#pragma once
// The reply as it arrives: one block that grows with what arrived, never
// past the bound and one byte, handed over whole as an HttpResponse.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "http/HttpGet.h"

class ReplyBuffer {
 public:
  using Reallocate = std::function<void*(void*, std::size_t)>;
  using Release = void (*)(void*);
  // `release` frees a block of `reallocate`'s that is not handed over.
  ReplyBuffer(int64_t maxBytes, Reallocate reallocate, Release release);
  ReplyBuffer(const ReplyBuffer&) = delete;
  ReplyBuffer& operator=(const ReplyBuffer&) = delete;
  ~ReplyBuffer();

  // Where the next receive goes, with room for up to `wanted` bytes, or as
  // many as take the reply one byte past its bound; none when memory is short.
  char* Room(std::size_t wanted, std::size_t& room);
  // The receive delivered `count` bytes into the room.
  void Commit(std::size_t count) { size_ += count; }
  int64_t Size() const { return static_cast<int64_t>(size_); }
  bool PastBound() const { return Size() > maxBytes_; }

  // The bytes with their terminating zero in a record of their own, the
  // block cut to that size. None when memory is short, and for 2 GiB or more,
  // which a record cannot count.
  HttpResponse* HandOver();

 private:
  bool Reserve(std::size_t capacity);

  int64_t maxBytes_;
  Reallocate reallocate_;
  Release release_;
  char* block_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
};
