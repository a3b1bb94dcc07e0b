#include "quota/QuotaChartRules.h"

#include <algorithm>
#include <cmath>

namespace {

// Toward zero, within a billion pixels: a volume far above a tiny plan lands
// far off the plot, never past what an int holds once the edge is added.
int TruncateToInt(double value) {
  constexpr double bound = 1e9;
  return static_cast<int>(std::clamp(value, -bound, bound));
}

}  // namespace

uint32_t ChooseGridStep(uint32_t plan) {
  if (plan % 3 == 0) return 3;
  if (plan % 4 == 0) return 4;
  if (plan % 5 == 0) return 5;
  return 2;
}

ChartXY ChartPoint(int day, uint32_t megabytes, int dayCount, uint32_t plan, uint32_t gridStep,
                   const ChartRect& plot) {
  const double across = static_cast<double>(day - 1) / (dayCount - 1) * (plot.right - plot.left);
  const double up = (megabytes * 0.01) / (plan * 0.01 + gridStep) * (plot.top - plot.bottom);
  return ChartXY{plot.left + TruncateToInt(across), plot.bottom + TruncateToInt(up)};
}

int DaysInMonth(int month, int year) {
  switch (month) {
    case 2:
      return year % 4 == 0 ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    default:
      return 31;
  }
}

int DaysInCurrentMonth(const LocalCalendar& calendar) {
  const LocalDate today = calendar.Today();
  return DaysInMonth(today.month, today.year);
}

int YearOfMonth(int month, int currentMonth, int currentYear) {
  return month > currentMonth ? currentYear - 1 : currentYear;
}

int DayAtPoint(ChartXY pointer, const ChartRect& plot, int dayCount) {
  const int width = plot.right - plot.left;
  if (width <= 0 || pointer.y < plot.top || pointer.y > plot.bottom) return 0;
  const double across = static_cast<double>(pointer.x - plot.left) * (dayCount - 1) / width;
  const double nearest = std::floor(across + 0.5);
  if (nearest < 0 || nearest > dayCount - 1) return 0;
  return static_cast<int>(nearest) + 1;
}

uint32_t BudgetOnDay(int day, int dayCount, uint32_t plan) {
  return static_cast<uint32_t>(uint64_t{plan} * static_cast<uint64_t>(day - 1) /
                               static_cast<uint64_t>(dayCount - 1));
}
