#pragma once
// Calendar time as the Windows clock calls handed it around, and the
// 100-nanosecond count that date arithmetic goes through.

#include <cstdint>
#include <optional>

// A date and time to the millisecond, in UTC unless a caller says otherwise.
struct SystemTime {
  int year = 1601;
  int month = 1;      // 1 to 12
  int dayOfWeek = 1;  // 0 Sunday to 6 Saturday; ignored on input
  int day = 1;        // 1 to 31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int milliseconds = 0;

  bool operator==(const SystemTime&) const = default;
};

// 100-nanosecond intervals since 1 January 1601, 00:00:00 UTC.
using FileTime = uint64_t;

// The file time of 1 January 1970, 00:00:00 UTC.
inline constexpr FileTime kUnixEpochFileTime = 116444736000000000ULL;

// Empty when a field is out of range (day 31 of April, hour 24, a year before 1601...).
std::optional<FileTime> SystemTimeToFileTime(const SystemTime& time);

// Any file time converts; the day of the week is filled in.
SystemTime FileTimeToSystemTime(FileTime fileTime);
