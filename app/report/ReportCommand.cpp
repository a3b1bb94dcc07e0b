#include "app/report/ReportCommand.h"

#include <sys/stat.h>

#include <cstdio>
#include <optional>
#include <ostream>

#include "platform/registry/Registry.h"
#include "quota/LoadOwnCounters.h"
#include "quota/MonthReport.h"
#include "quota/MonthReportJson.h"
#include "quota/MonthReportText.h"
#include "quota/QuotaChartRules.h"

namespace {

constexpr const char* kName = "orvandile-report";
// The chart control's size in the quota window.
constexpr int kChartWidth = 588;
constexpr int kChartHeight = 328;

struct ReportOptions {
  std::optional<std::string> month;
  bool json = false;
  std::optional<std::string> chartFile;
  bool help = false;
};

std::optional<ReportOptions> ParseOptions(const std::vector<std::string>& arguments, std::string& why) {
  ReportOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const bool takesValue = argument == "--month" || argument == "--chart";
    if (takesValue && i + 1 >= arguments.size()) {
      why = "l'option " + argument + " attend une valeur";
      return std::nullopt;
    }
    if (argument == "--month") {
      options.month = arguments[++i];
    } else if (argument == "--chart") {
      options.chartFile = arguments[++i];
    } else if (argument == "--json") {
      options.json = true;
    } else if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else {
      why = "option inconnue « " + argument + " »";
      return std::nullopt;
    }
  }
  return options;
}

std::string MonthText(const ReportMonth& month) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%d", month.month, month.year);
  return text;
}

std::optional<ReportMonth> ChosenMonth(const ReportOptions& options, const LocalDate& today, std::string& why) {
  if (!options.month) return ReportMonth{today.month, today.year};
  const std::optional<ReportMonth> month = ParseReportMonth(*options.month);
  if (!month) {
    why = "mois « " + *options.month + " » refusé : il s'écrit MM-AAAA, par exemple 07-2001";
    return std::nullopt;
  }
  if (!WithinLastTwelveMonths(*month, today)) {
    why = "le mois " + MonthText(*month) + " n'est pas des douze derniers (" + MonthText(OldestReportMonth(today)) +
          " à " + MonthText(ReportMonth{today.month, today.year}) + ")";
    return std::nullopt;
  }
  return month;
}

bool StoreExists(const std::string& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The chart as the quota window draws it for this month today: the own
// figures as the window loads them, the ISP's when kept for the month.
bool WriteChart(const MonthReport& report, const LocalDate& today, const std::string& file,
                const ChartWriter& writeChart) {
  TrafficTable table;
  LoadOwnCounters(table, today);
  const int month = report.shown.month;
  if (report.isp) {
    for (int day = 1; day <= kDaysInTableMonth; ++day) {
      table.At(month, day).ispIn = report.isp->table.At(month, day).ispIn;
      table.At(month, day).ispOut = report.isp->table.At(month, day).ispOut;
    }
  }
  QuotaChartRequest request;
  request.width = kChartWidth;
  request.height = kChartHeight;
  request.table = &table;
  request.month = static_cast<uint32_t>(month);
  request.plan = report.planMegabytes;
  request.dayCount = DaysInMonth(today.month, today.year);
  request.showIsp = report.isp.has_value();
  request.showOwn = true;
  return writeChart(request, file);
}

}  // namespace

int RunReportCommand(const std::vector<std::string>& arguments, const LocalDate& today, std::ostream& out,
                     std::ostream& errors, const ChartWriter& writeChart) {
  RegistrySetReadOnly(true);
  std::string why;
  const std::optional<ReportOptions> options = ParseOptions(arguments, why);
  if (!options) {
    errors << kName << ": " << why << " (--help pour l'aide)\n";
    return kReportRefused;
  }
  if (options->help) {
    out << ReportUsage();
    return kReportDone;
  }
  const std::optional<ReportMonth> month = ChosenMonth(*options, today, why);
  if (!month) {
    errors << kName << ": " << why << "\n";
    return kReportRefused;
  }
  const std::string store = RegistryDatabasePath();
  if (!StoreExists(store)) {
    errors << kName << ": pas de registre d'Orvandile en " << (store.empty() ? "(aucun chemin)" : store)
           << " : le programme n'a encore rien compté\n";
    return kReportStoreFault;
  }
  StoreFault fault;
  const MonthReport report = ReadMonthReport(*month, today, fault);
  if (fault) {
    errors << kName << ": " << fault.text << " (" << store << ")\n";
    return kReportStoreFault;
  }
  if (options->chartFile && !WriteChart(report, today, *options->chartFile, writeChart)) {
    errors << kName << ": le graphique n'a pas pu être écrit dans " << *options->chartFile << "\n";
    return kReportStoreFault;
  }
  out << (options->json ? MonthReportJson(report) : MonthReportText(report));
  return kReportDone;
}
