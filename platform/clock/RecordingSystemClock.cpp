#include "platform/clock/RecordingSystemClock.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

std::string RecordedTimeLine(const SystemTime& utc) {
  char line[40];
  std::snprintf(line, sizeof line, "%04d-%02d-%02d %02d:%02d:%02d.%03d", utc.year, utc.month, utc.day, utc.hour,
                utc.minute, utc.second, utc.milliseconds);
  return line;
}

bool RecordingSystemClock::SetSystemTime(const SystemTime& utc) {
  if (!SystemTimeToFileTime(utc)) return false;
  std::FILE* record = std::fopen(recordPath_.c_str(), "ae");
  if (!record) return false;
  const std::string line = RecordedTimeLine(utc) + "\n";
  const bool written = std::fputs(line.c_str(), record) >= 0;
  return std::fclose(record) == 0 && written;
}

std::unique_ptr<SystemClock> MakeProgramClock() {
  const char* record = secure_getenv(kClockRecordVariable);
  if (record && *record) return std::make_unique<RecordingSystemClock>(record);
  return std::make_unique<RealSystemClock>();
}
