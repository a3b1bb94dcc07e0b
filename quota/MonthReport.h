#pragma once
// One month of the last twelve as the report tells it: the day's counters to
// the byte, the plan, the estimate, and the ISP's figures when the last
// complete fetch holds the month. Read from the store, changing nothing.

#include <cstdint>
#include <optional>
#include <string>

#include "quota/KeptIspFigures.h"
#include "quota/LocalCalendar.h"
#include "quota/MonthCounters.h"
#include "quota/MonthEstimate.h"

struct ReportMonth {
  int month = 1;
  int year = 1970;
};

struct MonthReport {
  ReportMonth shown;
  bool currentMonth = false;
  int daysInMonth = 31;
  int daysElapsed = 31;  // today's day in the current month, every day in a past one
  MonthCounters counters;
  uint64_t totalBytes = 0;
  uint32_t planMegabytes = 0;
  MonthEstimate estimate;
  // The last complete fetch, when it holds the month: its isp fields are
  // running totals in whole megabytes from day 1.
  std::optional<KeptIspFigures> isp;
};

// "07-2001": two-digit month, four-digit year; none otherwise.
std::optional<ReportMonth> ParseReportMonth(const std::string& text);
// Whether the month is today's or one of the eleven before it.
bool WithinLastTwelveMonths(const ReportMonth& month, const LocalDate& today);
// The oldest of the twelve.
ReportMonth OldestReportMonth(const LocalDate& today);

// The month from the store; a damaged value or an unreadable store sets the
// fault. The month must be within the last twelve.
MonthReport ReadMonthReport(const ReportMonth& month, const LocalDate& today, StoreFault& fault);
