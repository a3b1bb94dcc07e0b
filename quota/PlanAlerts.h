#pragma once
// The plan alerts: when the month's own total (the daily counters as stored)
// crosses 80 %, 90 % and 100 % of the plan ("Forfait en Mo"), the user is
// told once per threshold per month. What was told is kept in the store, per
// month, so that a restart does not tell it again and a new month starts
// afresh; a setting in the same key turns the alerts off.
//   Software\Orvandile\PlanAlerts  "Enabled"  REG_DWORD, 0 = off (missing: on)
//                                  "07-2001"  REG_DWORD, the highest threshold told
// Fed on the UI thread after each write of the daily counters.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "quota/LocalCalendar.h"

inline constexpr const char* kPlanAlertsKeyPath = "Software\\Orvandile\\PlanAlerts";
inline constexpr const char* kPlanAlertsEnabledValue = "Enabled";
inline constexpr const char* kPlanAlertTitle = "Orvandile - Forfait";
inline constexpr int kPlanAlertThresholds[] = {80, 90, 100};  // per cent, ascending

// The value that keeps what was told for the month of `day`: "07-2001".
std::string MonthValueName(const LocalDate& day);

// "Vous avez utilisé 80 % de votre forfait mensuel (2400 Mo sur 3000 Mo)."
std::string PlanAlertText(int percent, uint64_t usedMegabytes, uint32_t planMegabytes);

class PlanAlerts {
 public:
  // Shows one announcement; false when it could not be shown (no
  // notification area): it is then not kept, and tried again at the next write.
  using Announce = std::function<bool(const std::string& text)>;

  explicit PlanAlerts(Announce announce);

  // The counters of `day` were just written. Crossing several thresholds at
  // once tells only the highest. No plan (0), a damaged value or the
  // setting off: nothing is told.
  void OnCountersWritten(const LocalDate& day);

 private:
  Announce announce_;
  // What this run told, by month key, should the store refuse the write.
  std::map<std::string, int> toldInRun_;
};
