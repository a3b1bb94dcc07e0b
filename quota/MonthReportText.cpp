#include "quota/MonthReportText.h"

#include "quota/FormattedText.h"

namespace {

std::string Date(int day, const ReportMonth& month) { return FormattedText("%02d/%02d/%d", day, month.month, month.year); }

std::string Date(const LocalDate& date) { return FormattedText("%02d/%02d/%d", date.day, date.month, date.year); }

// Characters, not bytes: the labels are UTF-8.
std::size_t Width(const std::string& text) {
  std::size_t characters = 0;
  for (const char byte : text) characters += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
  return characters;
}

std::string PadLeft(const std::string& text, std::size_t width) {
  const std::size_t used = Width(text);
  return used >= width ? text : std::string(width - used, ' ') + text;
}

std::string PadRight(const std::string& text, std::size_t width) {
  const std::size_t used = Width(text);
  return used >= width ? text : text + std::string(width - used, ' ');
}

constexpr std::size_t kDateWidth = 10;
constexpr std::size_t kColumnWidth = 14;
constexpr std::size_t kLabelWidth = 23;

std::string Row(const std::string& date, const std::string& received, const std::string& sent,
                const std::string& total) {
  return PadRight(date, kDateWidth) + PadLeft(received, kColumnWidth) + PadLeft(sent, kColumnWidth) +
         PadLeft(total, kColumnWidth) + "\n";
}

std::string Line(const char* label, const std::string& value) { return PadRight(label, kLabelWidth) + value + "\n"; }

std::string PlanReached(const MonthReport& report) {
  const MonthEstimate& estimate = report.estimate;
  if (report.planMegabytes == 0) return "pas de forfait";
  if (!estimate.planReachedOn) {
    return report.currentMonth ? "pas avant la fin du mois à ce rythme" : "non atteint";
  }
  const std::string day = Date(*estimate.planReachedOn, report.shown);
  return estimate.planReachedAlready ? day : day + " à ce rythme";
}

std::string IspFigures(const MonthReport& report) {
  if (!report.isp) return "pas de relevé complet gardé pour ce mois";
  const DayTraffic& last = report.isp->table.At(report.shown.month, report.daysInMonth);
  return FormattedText("%u Mo (reçus %u, envoyés %u), relevé du %s", unsigned{last.ispIn} + last.ispOut,
                unsigned{last.ispIn}, unsigned{last.ispOut}, Date(report.isp->fetched).c_str());
}

}  // namespace

std::string Mebibytes(uint64_t bytes) { return FormattedText("%.2f", static_cast<double>(bytes) / 1048576.0); }

double SharePercent(const MonthReport& report) {
  return static_cast<double>(report.totalBytes) * 100.0 / (1048576.0 * static_cast<double>(report.planMegabytes));
}

std::string MonthReportText(const MonthReport& report) {
  std::string text = FormattedText("Orvandile - trafic du mois %02d-%d", report.shown.month, report.shown.year);
  text += report.currentMonth ? FormattedText(" (en cours : jour %d sur %d)\n\n", report.daysElapsed, report.daysInMonth)
                              : FormattedText(" (complet : %d jours)\n\n", report.daysInMonth);
  text += Row("Date", "Reçu (Mio)", "Envoyé (Mio)", "Total (Mio)");
  for (int day = 1; day <= report.daysElapsed; ++day) {
    const DayBytes& bytes = report.counters.Day(day);
    text += Row(Date(day, report.shown), Mebibytes(bytes.received), Mebibytes(bytes.sent), Mebibytes(bytes.Total()));
  }
  text += "\n";
  text += Line("Total du mois :", Mebibytes(report.totalBytes) + " Mio");
  text += Line("Forfait :", FormattedText("%u Mo", report.planMegabytes));
  if (report.planMegabytes != 0) {
    text += Line("Part utilisée :", FormattedText("%.2f %%", SharePercent(report)));
  }
  text += Line("Fin de mois estimée :",
               Mebibytes(report.estimate.monthEndBytes) +
                   FormattedText(" Mio (%s Mio / %d %s × %d jours)", Mebibytes(report.totalBytes).c_str(),
                                 report.daysElapsed, report.daysElapsed == 1 ? "jour" : "jours", report.daysInMonth));
  text += Line("Forfait atteint le :", PlanReached(report));
  text += Line("Chiffres du FAI :", IspFigures(report));
  return text;
}
