#pragma once
// The report of a month as JSON for scripts. The shape carries its version
// and stays stable: a field never changes its meaning within a version, new
// ones may be added. Version 1 is described in orvandile-report's --help
// (app/report/ReportUsage.cpp) and in quota/README.md.

#include <string>

#include "quota/MonthReport.h"

std::string MonthReportJson(const MonthReport& report);
