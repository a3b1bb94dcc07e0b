#pragma once
// orvandile-report: the month's traffic from the daily counters, as text or
// JSON, and the quota window's chart of it as a PNG file. The store is opened
// read only and never created: a tool that only looks.

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "quota/LocalCalendar.h"
#include "quota/QuotaChartLayout.h"

inline constexpr int kReportDone = 0;
inline constexpr int kReportStoreFault = 1;  // no store, an unreadable one, a damaged value, the chart not written
inline constexpr int kReportRefused = 2;     // an option or a month refused

// The text of --help.
std::string ReportUsage();

// Draws the chart into a PNG file; false when it cannot be written.
using ChartWriter = std::function<bool(const QuotaChartRequest& request, const std::string& file)>;

// Runs the command with its arguments (argv[0] left out); the report goes to
// `out`, every error to `errors`. The chart is written only once all was read.
int RunReportCommand(const std::vector<std::string>& arguments, const LocalDate& today, std::ostream& out,
                     std::ostream& errors, const ChartWriter& writeChart);
