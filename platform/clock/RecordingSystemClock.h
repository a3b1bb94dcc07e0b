#pragma once
// The machine's clock read as it is, but never set: each time it would be
// set is appended to a file instead, one line "YYYY-MM-DD HH:MM:SS.mmm".
// The testbed and the tests of the whole program run with it, so that
// nothing they do ever moves the machine's clock.

#include <memory>
#include <string>
#include <utility>

#include "platform/clock/SystemClock.h"

class RecordingSystemClock final : public SystemClock {
 public:
  explicit RecordingSystemClock(std::string recordPath) : recordPath_(std::move(recordPath)) {}

  SystemTime GetSystemTime() const override { return real_.GetSystemTime(); }
  SystemTime GetLocalTime() const override { return real_.GetLocalTime(); }
  // Appends the time to the record. False for an invalid time, or when the
  // record cannot be written, as a refused set would be.
  bool SetSystemTime(const SystemTime& utc) override;

 private:
  RealSystemClock real_;
  std::string recordPath_;
};

// The environment variable that names the record file.
inline constexpr const char* kClockRecordVariable = "ORVANDILE_CLOCK_RECORD";

// The program's clock: the recording one when $ORVANDILE_CLOCK_RECORD names a
// file, else the real one (which sets the clock only with CAP_SYS_TIME). The
// variable is ignored in a process with raised privileges, where no variable
// may choose a file to write.
std::unique_ptr<SystemClock> MakeProgramClock();

// The line recorded for a time, without its line break.
std::string RecordedTimeLine(const SystemTime& utc);
