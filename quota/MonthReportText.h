#pragma once
// The report of a month as text for the terminal, in the program's French:
// one line per day (received, sent, total in MiB with two decimals), the
// month's total, the plan, the share used, the month-end estimate with the
// day the plan is reached, and the ISP's figures when kept.

#include <string>

#include "quota/MonthReport.h"

std::string MonthReportText(const MonthReport& report);

// Bytes in MiB with two decimals, rounded to the nearest: "812.50".
std::string Mebibytes(uint64_t bytes);
// The month's total against the plan, in per cent; the plan must not be 0.
double SharePercent(const MonthReport& report);
