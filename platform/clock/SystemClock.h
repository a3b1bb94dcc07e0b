#pragma once
// The machine's clock, read and set through one seam so that tests can run
// on a fake one: no test ever sets the real clock.

#include <ctime>
#include <optional>

#include "platform/clock/SystemTime.h"

class SystemClock {
 public:
  virtual ~SystemClock() = default;
  // Now, in UTC.
  virtual SystemTime GetSystemTime() const = 0;
  // Now, in the local time zone.
  virtual SystemTime GetLocalTime() const = 0;
  // Sets the clock to a UTC time. False when the system refuses (no right to
  // do so, a time it cannot hold) or the time is not a valid date.
  virtual bool SetSystemTime(const SystemTime& utc) = 0;
};

// CLOCK_REALTIME. Setting it needs CAP_SYS_TIME.
class RealSystemClock final : public SystemClock {
 public:
  SystemTime GetSystemTime() const override;
  SystemTime GetLocalTime() const override;
  bool SetSystemTime(const SystemTime& utc) override;
};

// The CLOCK_REALTIME value of a UTC time; empty for an invalid date or one
// before 1970, which the kernel cannot hold.
std::optional<timespec> RealtimeOf(const SystemTime& utc);
