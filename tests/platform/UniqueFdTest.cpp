#include "platform/UniqueFd.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

bool IsOpen(int fd) { return fcntl(fd, F_GETFD) != -1; }

int OpenNull() { return open("/dev/null", O_RDONLY | O_CLOEXEC); }

TEST(UniqueFdTest, ClosesItsDescriptorOnceWhicheverWayItGoes) {
  const int first = OpenNull();
  const int second = OpenNull();
  {
    UniqueFd owner(first);
    UniqueFd other(second);
    owner = std::move(other);  // the old one closes, the new one moves in
    EXPECT_FALSE(IsOpen(first));
    EXPECT_TRUE(IsOpen(second));
    EXPECT_EQ(owner.Get(), second);
    EXPECT_FALSE(other.Valid());

    UniqueFd moved(std::move(owner));
    EXPECT_EQ(moved.Get(), second);
    EXPECT_FALSE(owner.Valid());
  }
  EXPECT_FALSE(IsOpen(second));
}

TEST(UniqueFdTest, ReleaseHandsTheDescriptorOverOpen) {
  const int fd = OpenNull();
  {
    UniqueFd owner(fd);
    EXPECT_EQ(owner.Release(), fd);
  }
  EXPECT_TRUE(IsOpen(fd));
  close(fd);
}

TEST(UniqueFdTest, CloseReportsTheKernelsAnswerAndLeavesNothingOwned) {
  UniqueFd owner(OpenNull());
  EXPECT_TRUE(owner.Close());
  EXPECT_FALSE(owner.Valid());
  EXPECT_TRUE(owner.Close());  // nothing left to close

  UniqueFd stale(1000000);  // no such descriptor
  EXPECT_FALSE(stale.Close());
  EXPECT_FALSE(stale.Valid());
}

}  // namespace
