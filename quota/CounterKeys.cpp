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

std::optional<uint32_t> ReadCounterValue(HKEY monthKey, const std::string& name) {
  DWORD type = REG_NONE;
  DWORD value = 0;
  DWORD size = sizeof value;
  if (RegQueryValueEx(monthKey, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value),
                      &size) != ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof value) {
    return std::nullopt;
  }
  return value;
}
