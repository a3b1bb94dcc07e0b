#pragma once
// The reply as it arrives: received into an area that grows with what
// arrived, never past the bound and one byte, then copied once into a block
// of its exact size, the record's. A thread keeps its area from one call to
// the next, so that fetches in a row do not take fresh memory each time.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "http/HttpGet.h"

class ReceiveArea {
 public:
  ReceiveArea() = default;
  ReceiveArea(const ReceiveArea&) = delete;
  ReceiveArea& operator=(const ReceiveArea&) = delete;
  ~ReceiveArea();

  // At least `capacity` bytes, the first ones kept, and more to grow into
  // up to `most`; none when memory is short.
  char* Reserve(std::size_t capacity, std::size_t most);
  const char* Bytes() const { return bytes_; }
  std::size_t Capacity() const { return capacity_; }
  // Gives the memory back when it is more than `kept` bytes.
  void Shrink(std::size_t kept);

 private:
  char* bytes_ = nullptr;
  std::size_t capacity_ = 0;
};

// Whether a record's signed 32-bit length counts this many bytes.
constexpr bool FitsResponse(int64_t bytes) { return bytes >= 0 && bytes <= INT32_MAX; }

class ReplyBuffer {
 public:
  using Allocate = std::function<void*(std::size_t)>;
  // The record and its block come from `allocate`.
  ReplyBuffer(int64_t maxBytes, ReceiveArea& area, Allocate allocate);

  // Where the next receive goes, with room for up to `wanted` bytes, or as
  // many as take the reply one byte past its bound; none when memory is short.
  char* Room(std::size_t wanted, std::size_t& room);
  // The receive delivered `count` bytes into the room.
  void Commit(std::size_t count) { size_ += count; }
  // Drops what came after the first `size` bytes.
  void CutTo(int64_t size) { size_ = std::min(size_, static_cast<std::size_t>(size)); }
  const char* BytesFrom(int64_t offset) const { return area_.Bytes() + offset; }
  int64_t Size() const { return static_cast<int64_t>(size_); }
  bool PastBound() const { return Size() > maxBytes_; }

  // The bytes and a terminating zero in a record of their own; none when
  // memory is short or the record cannot count them (2 GiB or more).
  HttpResponse* HandOver() const;

 private:
  int64_t maxBytes_;
  ReceiveArea& area_;
  Allocate allocate_;
  std::size_t size_ = 0;
};
