#include "platform/clock/SystemClock.h"

#include <ctime>

namespace {

constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kNanosecondsPerTick = 100;

FileTime FileTimeOf(const timespec& now) {
  const int64_t ticks = static_cast<int64_t>(now.tv_sec) * kTicksPerSecond +
                        static_cast<int64_t>(now.tv_nsec) / kNanosecondsPerTick;
  return static_cast<FileTime>(static_cast<int64_t>(kUnixEpochFileTime) + ticks);
}

timespec RealtimeNow() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

}  // namespace

SystemTime RealSystemClock::GetSystemTime() const {
  return FileTimeToSystemTime(FileTimeOf(RealtimeNow()));
}

SystemTime RealSystemClock::GetLocalTime() const {
  const timespec now = RealtimeNow();
  tm local{};
  localtime_r(&now.tv_sec, &local);
  SystemTime time;
  time.year = local.tm_year + 1900;
  time.month = local.tm_mon + 1;
  time.dayOfWeek = local.tm_wday;
  time.day = local.tm_mday;
  time.hour = local.tm_hour;
  time.minute = local.tm_min;
  // A leap second shows as the last second of its minute.
  time.second = local.tm_sec > 59 ? 59 : local.tm_sec;
  time.milliseconds = static_cast<int>(now.tv_nsec / 1000000);
  return time;
}

std::optional<timespec> RealtimeOf(const SystemTime& utc) {
  const std::optional<FileTime> fileTime = SystemTimeToFileTime(utc);
  if (!fileTime || *fileTime < kUnixEpochFileTime) {
    return std::nullopt;
  }
  const auto ticks = static_cast<int64_t>(*fileTime - kUnixEpochFileTime);
  timespec target{};
  target.tv_sec = static_cast<time_t>(ticks / kTicksPerSecond);
  target.tv_nsec = static_cast<long>(ticks % kTicksPerSecond * kNanosecondsPerTick);
  return target;
}

bool RealSystemClock::SetSystemTime(const SystemTime& utc) {
  const std::optional<timespec> target = RealtimeOf(utc);
  return target && clock_settime(CLOCK_REALTIME, &*target) == 0;
}
