#include "quota/PlanAlerts.h"

#include <algorithm>
#include <cstdio>

#include "platform/registry/RegKey.h"
#include "quota/MonthCounters.h"
#include "quota/QuotaPlan.h"

std::string MonthValueName(const LocalDate& day) {
  char name[16];
  std::snprintf(name, sizeof name, "%02d-%d", day.month, day.year);
  return name;
}

namespace {

// The highest threshold the total has reached; 0 below the first.
int ThresholdReached(uint64_t totalBytes, uint32_t planMegabytes) {
  int reached = 0;
  for (const int percent : kPlanAlertThresholds) {
    if (totalBytes * 100 >= (uint64_t{planMegabytes} << 20) * static_cast<uint64_t>(percent)) reached = percent;
  }
  return reached;
}

}  // namespace

std::string PlanAlertText(int percent, uint64_t usedMegabytes, uint32_t planMegabytes) {
  char text[160];
  std::snprintf(text, sizeof text, "Vous avez utilisé %d %% de votre forfait mensuel (%llu Mo sur %u Mo).", percent,
                static_cast<unsigned long long>(usedMegabytes), planMegabytes);
  return text;
}

PlanAlerts::PlanAlerts(Announce announce) : announce_(std::move(announce)) {}

void PlanAlerts::OnCountersWritten(const LocalDate& day) {
  StoreFault fault;
  StoredKey alerts(kPlanAlertsKeyPath, fault);
  if (alerts.ReadDword(kPlanAlertsEnabledValue).value_or(1) == 0) return;
  const uint32_t plan = ReadPlanMegabytes();
  const uint64_t total = ReadMonthCounters(day.month, day.year, day.day, fault).TotalBytes(day.day);
  if (plan == 0 || fault) return;

  const std::string month = MonthValueName(day);
  const uint32_t stored = std::min<uint32_t>(alerts.ReadDword(month).value_or(0), 100);
  const int told = std::max(static_cast<int>(stored), toldInRun_[month]);
  const int reached = ThresholdReached(total, plan);
  if (reached <= told) return;
  if (!announce_(PlanAlertText(reached, total >> 20, plan))) return;
  toldInRun_[month] = reached;
  RegKey::Create(kPlanAlertsKeyPath).WriteNumber(month, static_cast<uint32_t>(reached));
}
