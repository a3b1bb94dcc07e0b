#pragma once
// A clock for tests: it stands still unless moved, and records what was set.

#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/clock/SystemClock.h"

class FakeSystemClock final : public SystemClock {
 public:
  // utcOffsetMinutes: local time minus UTC.
  explicit FakeSystemClock(const SystemTime& utcNow, int utcOffsetMinutes = 0);

  SystemTime GetSystemTime() const override;
  SystemTime GetLocalTime() const override;
  bool SetSystemTime(const SystemTime& utc) override;

  void Advance(std::chrono::milliseconds step);
  // Every time SetSystemTime accepted, oldest first.
  std::vector<SystemTime> SetTimes() const;

 private:
  mutable std::mutex mutex_;
  FileTime now_;
  int utcOffsetMinutes_;
  std::vector<SystemTime> setTimes_;
};
