// orvandile-report: the month's traffic from the program's store, read only.

#include <QGuiApplication>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/report/ReportCommand.h"
#include "quota/QuotaChartImage.h"

namespace {

// A command's output is its report and its own errors: Qt's notes on the
// session it runs in (no runtime folder, and the like) are not for the user.
void KeepOnlyQtFailures(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) std::cerr << message.toStdString() << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  std::unique_ptr<QGuiApplication> application;
  // The chart is drawn off screen; its fonts need the application, made only then.
  const ChartWriter writeChart = [&](const QuotaChartRequest& request, const std::string& file) {
    if (!application) {
      qInstallMessageHandler(KeepOnlyQtFailures);
      qputenv("QT_QPA_PLATFORM", "offscreen");
      application = std::make_unique<QGuiApplication>(argc, argv);
    }
    return RenderQuotaChartPng(request, file);
  };
  return RunReportCommand(arguments, SystemLocalCalendar().Today(), std::cout, std::cerr, writeChart);
}
