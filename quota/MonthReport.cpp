#include "quota/MonthReport.h"

#include <cctype>

#include "quota/QuotaChartRules.h"
#include "quota/QuotaPlan.h"
#include "quota/QuotaSettings.h"

namespace {

int MonthIndex(int month, int year) { return year * 12 + (month - 1); }

bool Digits(const std::string& text, std::size_t from, std::size_t count) {
  for (std::size_t i = from; i < from + count; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

}  // namespace

std::optional<ReportMonth> ParseReportMonth(const std::string& text) {
  if (text.size() != 7 || text[2] != '-' || !Digits(text, 0, 2) || !Digits(text, 3, 4)) return std::nullopt;
  const ReportMonth month{std::stoi(text.substr(0, 2)), std::stoi(text.substr(3))};
  if (!TrafficTable::ValidMonth(month.month)) return std::nullopt;
  return month;
}

bool WithinLastTwelveMonths(const ReportMonth& month, const LocalDate& today) {
  const int age = MonthIndex(today.month, today.year) - MonthIndex(month.month, month.year);
  return age >= 0 && age < kMonthsInTable;
}

ReportMonth OldestReportMonth(const LocalDate& today) {
  const int oldest = MonthIndex(today.month, today.year) - (kMonthsInTable - 1);
  return ReportMonth{oldest % 12 + 1, oldest / 12};
}

MonthReport ReadMonthReport(const ReportMonth& month, const LocalDate& today, StoreFault& fault) {
  MonthReport report;
  report.shown = month;
  report.currentMonth = month.month == today.month && month.year == today.year;
  report.daysInMonth = DaysInMonth(month.month, month.year);
  report.daysElapsed = report.currentMonth ? today.day : report.daysInMonth;
  report.counters = ReadMonthCounters(month.month, month.year, report.daysElapsed, fault);
  report.totalBytes = report.counters.TotalBytes(report.daysElapsed);
  report.planMegabytes =
      StoredKey(kSettingsKeyPath, fault).ReadDword(kPlanValueName).value_or(kDefaultPlanMegabytes);
  std::optional<KeptIspFigures> kept = ReadKeptIspFigures(fault);
  if (kept && kept->HoldsMonth(month.month, month.year)) report.isp = std::move(kept);
  report.estimate = EstimateMonthEnd(report.counters, report.daysElapsed, report.daysInMonth, report.planMegabytes);
  return report;
}
