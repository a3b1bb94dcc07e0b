// How much a reply may hold, without sending it: counts committed into
// memory that is reserved but never touched, but for the terminating zero.
#include "http/ReplyBuffer.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <limits>

namespace {

constexpr std::size_t kRegion = (std::size_t{1} << 32) + 4096;

// Hands out one block that grows and shrinks in place within a region of
// address space, and a record beside it.
class SparseMemory {
 public:
  SparseMemory()
      : base_(mmap(nullptr, kRegion, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0)) {}
  ~SparseMemory() {
    if (base_ != MAP_FAILED) munmap(base_, kRegion);
  }
  bool Ready() const { return base_ != MAP_FAILED; }
  ReplyBuffer::Reallocate Reallocate() {
    return [this](void* block, std::size_t size) -> void* {
      if (block == nullptr && !blockGiven_) {
        blockGiven_ = true;
        return base_;
      }
      if (block == nullptr) return &record_;
      return size <= kRegion ? block : nullptr;
    };
  }
  static void Release(void*) {}

 private:
  void* base_;
  bool blockGiven_ = false;
  HttpResponse record_;
};

// Commits `total` bytes in chunk-sized receives, as HttpGet does.
void Receive(ReplyBuffer& reply, int64_t total) {
  while (reply.Size() < total) {
    std::size_t room = 0;
    ASSERT_NE(reply.Room(kReceiveChunkSize, room), nullptr);
    reply.Commit(std::min<std::size_t>(room, static_cast<std::size_t>(total - reply.Size())));
  }
}

TEST(ReplyBuffer, RecordCountsUpTo2GiBLessOneByte) {
  constexpr int64_t kLongest = std::numeric_limits<int32_t>::max();
  struct Case {
    int64_t bytes;
    bool handedOver;
  };
  for (const Case c : {Case{kLongest, true}, Case{kLongest + 1, false}}) {
    SparseMemory memory;
    ASSERT_TRUE(memory.Ready());
    ReplyBuffer reply(std::numeric_limits<int64_t>::max() / 2, memory.Reallocate(), SparseMemory::Release);
    Receive(reply, c.bytes);
    EXPECT_FALSE(reply.PastBound());
    HttpResponse* response = reply.HandOver();
    EXPECT_EQ(response != nullptr, c.handedOver) << c.bytes;
    if (response != nullptr) {
      EXPECT_EQ(response->length, kLongest);
      EXPECT_EQ(response->data[kLongest], '\0');
    }
  }
}

TEST(ReplyBuffer, HoldsAtMostOneBytePastItsBound) {
  SparseMemory memory;
  ASSERT_TRUE(memory.Ready());
  ReplyBuffer reply(25000, memory.Reallocate(), SparseMemory::Release);
  Receive(reply, 25000);
  EXPECT_FALSE(reply.PastBound());
  std::size_t room = 0;
  ASSERT_NE(reply.Room(kReceiveChunkSize, room), nullptr);
  EXPECT_EQ(room, 1u) << "enough to tell that more came";
  reply.Commit(room);
  EXPECT_TRUE(reply.PastBound());
}

}  // namespace
