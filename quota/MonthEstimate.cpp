#include "quota/MonthEstimate.h"

MonthEstimate EstimateMonthEnd(const MonthCounters& counters, int daysElapsed, int daysInMonth,
                               uint32_t planMegabytes) {
  MonthEstimate estimate;
  if (daysElapsed <= 0) return estimate;
  const uint64_t total = counters.TotalBytes(daysElapsed);
  const auto elapsed = static_cast<uint64_t>(daysElapsed);
  const auto days = static_cast<uint64_t>(daysInMonth);
  // At most 31 days of 8 GiB: the products stay far below 2^64.
  estimate.monthEndBytes = total * days / elapsed;
  if (planMegabytes == 0) return estimate;

  const uint64_t planBytes = uint64_t{planMegabytes} << 20;
  uint64_t runningTotal = 0;
  for (int day = 1; day <= daysElapsed; ++day) {
    runningTotal += counters.Day(day).Total();
    if (runningTotal >= planBytes) {
      estimate.planReachedOn = day;
      estimate.planReachedAlready = true;
      return estimate;
    }
  }
  if (total == 0) return estimate;
  // The first day d with total / elapsed x d >= plan.
  const uint64_t day = (planBytes * elapsed + total - 1) / total;
  if (day <= days) estimate.planReachedOn = static_cast<int>(day);
  return estimate;
}
