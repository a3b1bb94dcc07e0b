#pragma once
// The month-end estimate: the month's total so far spread over the days
// elapsed (today counted whole), carried on at that pace to the month's last
// day; and the day on which the plan is reached: the day the running total
// passed it, or else the first day the pace takes it there.

#include <cstdint>
#include <optional>

#include "quota/MonthCounters.h"

struct MonthEstimate {
  uint64_t monthEndBytes = 0;       // total / daysElapsed x daysInMonth, rounded down
  std::optional<int> planReachedOn;  // day of the month; none when not within the month
  bool planReachedAlready = false;   // on a day counted, rather than at the pace
};

// Days 1 to daysElapsed of the counters; a plan of 0 megabytes is no plan.
MonthEstimate EstimateMonthEnd(const MonthCounters& counters, int daysElapsed, int daysInMonth,
                               uint32_t planMegabytes);
