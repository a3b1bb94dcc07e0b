#include "quota/CounterKeys.h"

#include <cstdio>

std::string MonthKeyPath(int month, int year) {
  char path[64];
  std::snprintf(path, sizeof path, "Software\\Orvandile\\Stats\\%02d-%d", month, year);
  return path;
}

std::string ReceivedValueName(int day) {
  char name[32];
  std::snprintf(name, sizeof name, "Day%02d_InBytes", day);
  return name;
}

std::string SentValueName(int day) {
  char name[32];
  std::snprintf(name, sizeof name, "Day%02d_OutBytes", day);
  return name;
}

std::optional<uint32_t> ReadCounterValue(const RegKey& monthKey, const std::string& name) {
  return monthKey.ReadNumber(name, REG_DWORD);
}
