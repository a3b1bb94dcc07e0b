#include <gtest/gtest.h>

#include <ctime>

#include "platform/clock/SystemClock.h"
#include "platform/clock/SystemTime.h"
#include "platform/clock/testing/FakeSystemClock.h"
#include "tests/platform/clock/SystemTimePrinter.h"

namespace {

struct KnownDate {
  SystemTime time;
  FileTime fileTime;
};

// Fields in order: year, month, day of the week, day, hour, minute, second, ms.
const KnownDate kKnownDates[] = {
    {{1601, 1, 1, 1, 0, 0, 0, 0}, 0},
    {{1900, 1, 1, 1, 0, 0, 0, 0}, 94354848000000000ULL},
    {{1970, 1, 4, 1, 0, 0, 0, 0}, kUnixEpochFileTime},
    {{2000, 2, 2, 29, 23, 59, 59, 999}, kUnixEpochFileTime + 951868799999ULL * 10000},
    {{2001, 8, 3, 1, 12, 0, 0, 0}, kUnixEpochFileTime + 996667200ULL * 10000000},
    {{2036, 2, 4, 7, 6, 28, 15, 0}, 94354848000000000ULL + 4294967295ULL * 10000000},
    {{2100, 3, 1, 1, 0, 0, 0, 0}, kUnixEpochFileTime + 4107542400ULL * 10000000},
};

TEST(SystemTime, ConvertsBothWaysOnKnownDates) {
  for (const KnownDate& known : kKnownDates) {
    SCOPED_TRACE(known.time.year);
    EXPECT_EQ(SystemTimeToFileTime(known.time), known.fileTime);
    EXPECT_EQ(FileTimeToSystemTime(known.fileTime), known.time);
  }
}

TEST(SystemTime, RejectsFieldsOutOfRange) {
  const SystemTime bad[] = {
      {1600, 12, 0, 31, 0, 0, 0, 0}, {2001, 13, 0, 1, 0, 0, 0, 0}, {2001, 4, 0, 31, 0, 0, 0, 0},
      {1900, 2, 0, 29, 0, 0, 0, 0},  {2001, 1, 0, 1, 24, 0, 0, 0}, {2001, 1, 0, 1, 0, 60, 0, 0},
      {2001, 1, 0, 1, 0, 0, 60, 0},  {2001, 1, 0, 1, 0, 0, 0, 1000}, {2001, 1, 0, 0, 0, 0, 0, 0},
  };
  for (const SystemTime& time : bad) {
    EXPECT_FALSE(SystemTimeToFileTime(time).has_value())
        << time.year << "-" << time.month << "-" << time.day << " " << time.hour << ":"
        << time.minute << ":" << time.second << "." << time.milliseconds;
  }
}

// time() reads a coarser clock that may still show the second before.
time_t RealtimeSeconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec;
}

TEST(RealSystemClock, ReadsTheMachineClockWithoutSettingIt) {
  RealSystemClock clock;
  const time_t before = RealtimeSeconds();
  const SystemTime now = clock.GetSystemTime();
  const time_t after = RealtimeSeconds();
  const std::optional<FileTime> fileTime = SystemTimeToFileTime(now);
  ASSERT_TRUE(fileTime);
  const auto seconds = static_cast<time_t>((*fileTime - kUnixEpochFileTime) / 10000000);
  EXPECT_GE(seconds, before);
  EXPECT_LE(seconds, after);
}

TEST(RealSystemClock, TurnsTheTimeToSetIntoTheKernelsValue) {
  const std::optional<timespec> noon = RealtimeOf({2001, 8, 0, 1, 12, 0, 0, 250});
  ASSERT_TRUE(noon);
  EXPECT_EQ(noon->tv_sec, 996667200);
  EXPECT_EQ(noon->tv_nsec, 250000000);
  const std::optional<timespec> epoch = RealtimeOf({1970, 1, 0, 1, 0, 0, 0, 0});
  ASSERT_TRUE(epoch);
  EXPECT_EQ(epoch->tv_sec, 0);
  EXPECT_FALSE(RealtimeOf({1969, 12, 0, 31, 23, 59, 59, 999}));
  EXPECT_FALSE(RealtimeOf({2001, 2, 0, 29, 12, 0, 0, 0}));
}

TEST(FakeSystemClock, KeepsItsTimeAndRecordsWhatIsSet) {
  FakeSystemClock clock({2001, 8, 0, 1, 23, 30, 0, 0}, 120);
  EXPECT_EQ(clock.GetLocalTime(), (SystemTime{2001, 8, 4, 2, 1, 30, 0, 0}));
  clock.Advance(std::chrono::minutes(31));
  EXPECT_EQ(clock.GetSystemTime(), (SystemTime{2001, 8, 4, 2, 0, 1, 0, 0}));

  EXPECT_FALSE(clock.SetSystemTime({2001, 2, 0, 30, 0, 0, 0, 0}));
  EXPECT_TRUE(clock.SetSystemTime({2001, 8, 0, 1, 12, 0, 0, 0}));
  ASSERT_EQ(clock.SetTimes().size(), 1u);
  EXPECT_EQ(clock.SetTimes()[0], (SystemTime{2001, 8, 3, 1, 12, 0, 0, 0}));
  EXPECT_EQ(clock.GetSystemTime(), clock.SetTimes()[0]);
}

}  // namespace
