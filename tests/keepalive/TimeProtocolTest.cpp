#include <gtest/gtest.h>

#include "keepalive/TimeProtocol.h"
#include "tests/platform/clock/SystemTimePrinter.h"

namespace {

TEST(TimeProtocolToSystemTime, CountsSecondsFrom1900) {
  struct Case {
    uint32_t seconds;
    SystemTime time;  // year, month, day of the week, day, hour, minute, second, ms
  };
  const Case cases[] = {
      {0xBF126DC0u, {2001, 8, 3, 1, 12, 0, 0, 0}},
      {0xBF126DC0u - 3600 + 5, {2001, 8, 3, 1, 11, 0, 5, 0}},
      {0, {1900, 1, 1, 1, 0, 0, 0, 0}},
      {2208988800u, {1970, 1, 4, 1, 0, 0, 0, 0}},
      {0xFFFFFFFFu, {2036, 2, 4, 7, 6, 28, 15, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TimeProtocolToSystemTime(c.seconds), c.time) << c.seconds;
  }
}

}  // namespace
