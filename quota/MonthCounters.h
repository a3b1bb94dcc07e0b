#pragma once
// One month's daily counters as stored, to the byte: what the report lists
// and what the plan alerts add up.

#include <array>
#include <cstdint>

#include "quota/StoredValues.h"
#include "quota/TrafficTable.h"

struct DayBytes {
  uint32_t received = 0;
  uint32_t sent = 0;
  bool recorded = false;  // at least one of the two values is stored

  uint64_t Total() const { return uint64_t{received} + sent; }
};

struct MonthCounters {
  std::array<DayBytes, kDaysInTableMonth> days{};  // day 1 first

  const DayBytes& Day(int day) const { return days[static_cast<std::size_t>(day - 1)]; }
  // Received plus sent over days 1 to lastDay.
  uint64_t TotalBytes(int lastDay) const;
};

// Days 1 to lastDay of the month's key; missing values read as 0. A damaged
// value or an unreadable store sets the fault.
MonthCounters ReadMonthCounters(int month, int year, int lastDay, StoreFault& fault);
