// A numeric address needs no look-up thread: in a process that may start no
// thread, it still resolves, where a name cannot.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>

#include "http/HostResolver.h"

namespace {

constexpr uid_t kNobody = 65534;

// Runs `check` in a child that can start no thread: its exit code is 0
// when it held, 2 when the child could not be set up.
template <typename Check>
int InAProcessWithoutThreads(Check check) {
  const pid_t child = fork();
  if (child == 0) {
    // Root is not held to the limit: the child becomes nobody first.
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(2);
    const rlimit none{0, 0};
    if (setrlimit(RLIMIT_NPROC, &none) != 0) _exit(2);
    _exit(check() ? 0 : 1);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(HostResolverTest, NumericAddressesResolveWithoutALookUpThread) {
  // The fixture holds: there, a name cannot be looked up.
  ASSERT_EQ(InAProcessWithoutThreads([] { return !ResolveHostAddress("localhost").has_value(); }), 0);
  const struct {
    const char* host;
    uint32_t address;  // network byte order, as read on this machine
  } cases[] = {
      {"127.0.0.9", 0x0900007fu},
      {"203.0.113.37", 0x257100cbu},
      {"10.1", 0x0100000au},  // the short form the full look-up reads too
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResolveHostAddress(c.host), c.address) << c.host;
    EXPECT_EQ(InAProcessWithoutThreads([&] { return ResolveHostAddress(c.host) == c.address; }), 0) << c.host;
  }
}

}  // namespace
