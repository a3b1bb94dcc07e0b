#include "http/ReplyBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

ReceiveArea::~ReceiveArea() { std::free(bytes_); }

char* ReceiveArea::Reserve(std::size_t capacity, std::size_t most) {
  if (capacity > capacity_) {
    // Doubling keeps the copies few as a long reply comes in.
    const std::size_t grown = std::max(capacity, std::min(2 * capacity_, most));
    void* bytes = std::realloc(bytes_, grown);
    if (bytes == nullptr) {
      return nullptr;
    }
    bytes_ = static_cast<char*>(bytes);
    capacity_ = grown;
  }
  return bytes_;
}

void ReceiveArea::Shrink(std::size_t kept) {
  if (capacity_ > kept) {
    std::free(bytes_);
    bytes_ = nullptr;
    capacity_ = 0;
  }
}

ReplyBuffer::ReplyBuffer(int64_t maxBytes, ReceiveArea& area, Allocate allocate)
    : maxBytes_(std::max<int64_t>(maxBytes, 0)), area_(area), allocate_(std::move(allocate)) {}

char* ReplyBuffer::Room(std::size_t wanted, std::size_t& room) {
  const auto left = static_cast<std::size_t>(std::max<int64_t>(maxBytes_ + 1 - Size(), 0));
  room = std::min(wanted, left);
  char* bytes = area_.Reserve(size_ + room, static_cast<std::size_t>(maxBytes_) + 1);
  return bytes == nullptr ? nullptr : bytes + size_;
}

HttpResponse* ReplyBuffer::HandOver() const {
  if (!FitsResponse(Size())) {
    return nullptr;
  }
  void* record = allocate_(sizeof(HttpResponse));
  if (record == nullptr) {
    return nullptr;
  }
  auto* data = static_cast<char*>(allocate_(size_ + 1));
  if (data == nullptr) {
    std::free(record);
    return nullptr;
  }
  if (size_ > 0) {
    std::memcpy(data, area_.Bytes(), size_);
  }
  data[size_] = '\0';
  return new (record) HttpResponse{data, static_cast<int32_t>(size_)};
}
