#include "quota/LoadOwnCounters.h"

#include <cstdint>

#include "quota/CounterKeys.h"

namespace {

// The value in whole megabytes, kept in 16 bits; 0 when it cannot be read.
uint16_t ReadMegabytes(const RegKey& key, const std::string& name) {
  return static_cast<uint16_t>(ReadCounterValue(key, name).value_or(0) >> 20);
}

void ReadMonth(TrafficTable& table, int month, int year, int lastDay) {
  const RegKey key = RegKey::Open(MonthKeyPath(month, year));
  if (!key.open()) {
    return;
  }
  for (int day = 1; day <= lastDay; ++day) {
    DayTraffic& record = table.At(month, day);
    record.ownIn = ReadMegabytes(key, ReceivedValueName(day));
    record.ownOut = ReadMegabytes(key, SentValueName(day));
  }
}

// Days without a value carry the total of the day before; 16-bit sums wrap.
void MakeRunningTotals(TrafficTable& table, int month) {
  for (int day = 2; day <= kDaysInTableMonth; ++day) {
    DayTraffic& today = table.At(month, day);
    const DayTraffic& yesterday = table.At(month, day - 1);
    today.ownIn = static_cast<uint16_t>(today.ownIn + yesterday.ownIn);
    today.ownOut = static_cast<uint16_t>(today.ownOut + yesterday.ownOut);
  }
}

}  // namespace

void LoadOwnCounters(TrafficTable& table, const LocalDate& today) {
  table.ClearOwn();
  for (int month = 1; month <= kMonthsInTable; ++month) {
    const int year = month <= today.month ? today.year : today.year - 1;
    const int lastDay = month == today.month ? today.day : kDaysInTableMonth;
    ReadMonth(table, month, year, lastDay);
    MakeRunningTotals(table, month);
  }
}
