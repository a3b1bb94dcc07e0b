#include "quota/MonthReportJson.h"

#include "quota/FormattedText.h"
#include "quota/MonthReportText.h"

namespace {

// Every text in the document is a date or a fixed word: none needs escaping.
std::string IsoDate(int day, int month, int year) { return FormattedText("\"%d-%02d-%02d\"", year, month, day); }

std::string Days(const MonthReport& report) {
  std::string days;
  for (int day = 1; day <= report.daysElapsed; ++day) {
    const DayBytes& bytes = report.counters.Day(day);
    days += FormattedText("%s\n    {\"date\": %s, \"recorded\": %s, \"received_bytes\": %u, \"sent_bytes\": %u, ",
                   day == 1 ? "" : ",", IsoDate(day, report.shown.month, report.shown.year).c_str(),
                   bytes.recorded ? "true" : "false", bytes.received, bytes.sent);
    days += "\"received_mib\": " + Mebibytes(bytes.received) + ", \"sent_mib\": " + Mebibytes(bytes.sent) +
            ", \"total_mib\": " + Mebibytes(bytes.Total()) + "}";
  }
  return days;
}

std::string Estimate(const MonthReport& report) {
  const MonthEstimate& estimate = report.estimate;
  const std::string reached =
      estimate.planReachedOn ? IsoDate(*estimate.planReachedOn, report.shown.month, report.shown.year) : "null";
  return "{\"method\": \"total_mib / days_elapsed * days_in_month\", \"month_end_mib\": " +
         Mebibytes(estimate.monthEndBytes) + ", \"plan_reached\": " + reached +
         ", \"plan_reached_already\": " + (estimate.planReachedAlready ? "true" : "false") + "}";
}

std::string Isp(const MonthReport& report) {
  if (!report.isp) return "null";
  const int month = report.shown.month;
  const DayTraffic& last = report.isp->table.At(month, report.daysInMonth);
  const LocalDate& fetched = report.isp->fetched;
  std::string isp = FormattedText("{\"fetched\": %s, \"received_mib\": %u, \"sent_mib\": %u, \"total_mib\": %u,\n    \"days\": [",
                           IsoDate(fetched.day, fetched.month, fetched.year).c_str(), unsigned{last.ispIn},
                           unsigned{last.ispOut}, unsigned{last.ispIn} + last.ispOut);
  for (int day = 1; day <= report.daysInMonth; ++day) {
    const DayTraffic& figures = report.isp->table.At(month, day);
    isp += FormattedText("%s\n      {\"date\": %s, \"received_mib\": %u, \"sent_mib\": %u}", day == 1 ? "" : ",",
                  IsoDate(day, month, report.shown.year).c_str(), unsigned{figures.ispIn}, unsigned{figures.ispOut});
  }
  return isp + "]}";
}

}  // namespace

std::string MonthReportJson(const MonthReport& report) {
  std::string json = "{\n  \"version\": 1,\n";
  json += FormattedText("  \"month\": \"%02d-%d\",\n  \"current_month\": %s,\n", report.shown.month, report.shown.year,
                 report.currentMonth ? "true" : "false");
  json += FormattedText("  \"days_in_month\": %d,\n  \"days_elapsed\": %d,\n", report.daysInMonth, report.daysElapsed);
  json += "  \"days\": [" + Days(report) + "],\n";
  json += FormattedText("  \"total_bytes\": %llu,\n", static_cast<unsigned long long>(report.totalBytes));
  json += "  \"total_mib\": " + Mebibytes(report.totalBytes) + ",\n";
  json += FormattedText("  \"plan_mib\": %u,\n", report.planMegabytes);
  json += "  \"used_percent\": " +
          (report.planMegabytes != 0 ? FormattedText("%.2f", SharePercent(report)) : std::string("null")) + ",\n";
  json += "  \"estimate\": " + Estimate(report) + ",\n";
  json += "  \"isp\": " + Isp(report) + "\n}\n";
  return json;
}
