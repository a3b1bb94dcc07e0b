#include "http/ReceiveChain.h"

#include <cstdlib>
#include <cstring>
#include <new>

ReceiveChain::~ReceiveChain() {
  ReceiveChunk* chunk = first_.next;
  while (chunk != nullptr) {
    ReceiveChunk* following = chunk->next;
    chunk->~ReceiveChunk();
    std::free(chunk);
    chunk = following;
  }
}

ReceiveChunk* ReceiveChain::Append() {
  void* memory = allocate_(sizeof(ReceiveChunk));
  if (memory == nullptr) {
    return nullptr;
  }
  auto* chunk = new (memory) ReceiveChunk;
  last_->next = chunk;
  last_ = chunk;
  return chunk;
}

int64_t ReceiveChain::TotalCount() const {
  int64_t total = 0;
  for (const ReceiveChunk* chunk = &first_; chunk != nullptr; chunk = chunk->next) {
    total += chunk->count;
  }
  return total;
}

void ReceiveChain::CopyTo(char* out) const {
  for (const ReceiveChunk* chunk = &first_; chunk != nullptr; chunk = chunk->next) {
    std::memcpy(out, chunk->bytes, static_cast<std::size_t>(chunk->count));
    out += chunk->count;
  }
}
