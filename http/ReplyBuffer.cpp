#include "http/ReplyBuffer.h"

#include <algorithm>
#include <limits>
#include <new>

ReplyBuffer::ReplyBuffer(int64_t maxBytes, Reallocate reallocate, Release release)
    : maxBytes_(std::max<int64_t>(maxBytes, 0)), reallocate_(std::move(reallocate)), release_(release) {}

ReplyBuffer::~ReplyBuffer() {
  if (block_ != nullptr) {
    release_(block_);
  }
}

bool ReplyBuffer::Reserve(std::size_t capacity) {
  if (capacity <= capacity_) {
    return true;
  }
  // Doubling keeps the copies few; the bound, one byte past it and the zero
  // cap what is ever held.
  const auto most = static_cast<std::size_t>(maxBytes_) + 2;
  const std::size_t grown = std::min(std::max(capacity, 2 * capacity_), std::max(most, capacity));
  void* block = reallocate_(block_, grown);
  if (block == nullptr) {
    return false;
  }
  block_ = static_cast<char*>(block);
  capacity_ = grown;
  return true;
}

char* ReplyBuffer::Room(std::size_t wanted, std::size_t& room) {
  const auto left = static_cast<std::size_t>(std::max<int64_t>(maxBytes_ + 1 - Size(), 0));
  room = std::min(wanted, left);
  return Reserve(size_ + room + 1) ? block_ + size_ : nullptr;
}

HttpResponse* ReplyBuffer::HandOver() {
  if (size_ > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
    return nullptr;
  }
  void* block = reallocate_(block_, size_ + 1);
  if (block == nullptr) {
    return nullptr;
  }
  block_ = static_cast<char*>(block);
  capacity_ = size_ + 1;
  void* record = reallocate_(nullptr, sizeof(HttpResponse));
  if (record == nullptr) {
    return nullptr;
  }
  block_[size_] = '\0';
  auto* response = new (record) HttpResponse{block_, static_cast<int32_t>(size_)};
  block_ = nullptr;
  capacity_ = size_ = 0;
  return response;
}
