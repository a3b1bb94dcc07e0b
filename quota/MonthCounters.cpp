#include "quota/MonthCounters.h"

#include <optional>

#include "quota/CounterKeys.h"

uint64_t MonthCounters::TotalBytes(int lastDay) const {
  uint64_t total = 0;
  for (int day = 1; day <= lastDay; ++day) total += Day(day).Total();
  return total;
}

MonthCounters ReadMonthCounters(int month, int year, int lastDay, StoreFault& fault) {
  MonthCounters counters;
  StoredKey key(MonthKeyPath(month, year), fault);
  for (int day = 1; day <= lastDay && !fault; ++day) {
    const std::optional<uint32_t> received = key.ReadDword(ReceivedValueName(day));
    const std::optional<uint32_t> sent = key.ReadDword(SentValueName(day));
    DayBytes& record = counters.days[static_cast<std::size_t>(day - 1)];
    record.received = received.value_or(0);
    record.sent = sent.value_or(0);
    record.recorded = received.has_value() || sent.has_value();
  }
  return counters;
}
