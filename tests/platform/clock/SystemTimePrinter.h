#pragma once
// Lets GoogleTest show a SystemTime as a date rather than as bytes.

#include <cstdio>
#include <ostream>

#include "platform/clock/SystemTime.h"

inline void PrintTo(const SystemTime& time, std::ostream* out) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d (day %d)", time.year,
                time.month, time.day, time.hour, time.minute, time.second, time.milliseconds,
                time.dayOfWeek);
  *out << text;
}
