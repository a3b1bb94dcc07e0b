#include "platform/clock/testing/FakeSystemClock.h"

#include <stdexcept>

namespace {

constexpr int64_t kTicksPerMillisecond = 10000;
constexpr int64_t kTicksPerMinute = 60 * 1000 * kTicksPerMillisecond;

}  // namespace

FakeSystemClock::FakeSystemClock(const SystemTime& utcNow, int utcOffsetMinutes)
    : utcOffsetMinutes_(utcOffsetMinutes) {
  const std::optional<FileTime> start = SystemTimeToFileTime(utcNow);
  if (!start) {
    throw std::invalid_argument("FakeSystemClock: not a valid date");
  }
  now_ = *start;
}

SystemTime FakeSystemClock::GetSystemTime() const {
  std::lock_guard lock(mutex_);
  return FileTimeToSystemTime(now_);
}

SystemTime FakeSystemClock::GetLocalTime() const {
  std::lock_guard lock(mutex_);
  const int64_t offset = static_cast<int64_t>(utcOffsetMinutes_) * kTicksPerMinute;
  return FileTimeToSystemTime(static_cast<FileTime>(static_cast<int64_t>(now_) + offset));
}

bool FakeSystemClock::SetSystemTime(const SystemTime& utc) {
  const std::optional<FileTime> target = SystemTimeToFileTime(utc);
  if (!target) {
    return false;
  }
  std::lock_guard lock(mutex_);
  now_ = *target;
  setTimes_.push_back(FileTimeToSystemTime(*target));
  return true;
}

void FakeSystemClock::Advance(std::chrono::milliseconds step) {
  std::lock_guard lock(mutex_);
  now_ = static_cast<FileTime>(static_cast<int64_t>(now_) + step.count() * kTicksPerMillisecond);
}

std::vector<SystemTime> FakeSystemClock::SetTimes() const {
  std::lock_guard lock(mutex_);
  return setTimes_;
}
