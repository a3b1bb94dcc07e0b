#pragma once
// The arithmetic of the quota chart: the grid step chosen from the plan,
// where a day's volume lands in the plot, the length of months, and the year
// a month of the table belongs to.

#include <cstdint>

#include "quota/LocalCalendar.h"

// A rectangle in pixels, as Windows keeps one: right and bottom lie just
// outside it.
struct ChartRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const ChartRect&) const = default;
};

struct ChartXY {
  int x = 0;
  int y = 0;
  bool operator==(const ChartXY&) const = default;
};

// The volume grid's step in units of 100 MB: 3 when the plan divides by 3,
// else 4 when by 4, else 5 when by 5, else 2.
uint32_t ChooseGridStep(uint32_t plan);

// Day `day` of `dayCount` with `megabytes` consumed, in the plot whose
// vertical scale runs from 0 to plan + 100 x gridStep megabytes. Each
// coordinate is truncated toward zero before the plot's edge is added.
ChartXY ChartPoint(int day, uint32_t megabytes, int dayCount, uint32_t plan, uint32_t gridStep,
                   const ChartRect& plot);

// 29 days in February of a year divisible by 4, else 28; 30 in April, June,
// September and November; 31 in the others.
int DaysInMonth(int month, int year);
int DaysInCurrentMonth(const LocalCalendar& calendar);

// The table holds the last twelve months: a month after the current one is
// last year's.
int YearOfMonth(int month, int currentMonth, int currentYear);

// The day whose line is nearest the pointer, when the pointer is over the
// plot (a half day's width to either side of it included); 0 otherwise.
int DayAtPoint(ChartXY pointer, const ChartRect& plot, int dayCount);
// The budget line's volume on a day: from 0 on day 1 to the plan on the
// last, rounded down.
uint32_t BudgetOnDay(int day, int dayCount, uint32_t plan);
