#include "quota/QuotaWindowTexts.h"

#include <cstdio>

#include "quota/QuotaChartLayout.h"
#include "quota/QuotaChartRules.h"

std::string QuotaWindowCaption(uint32_t shownMonth, const LocalDate& openingDate) {
  char caption[96];
  if (ShowsTableMonth(shownMonth)) {
    const int month = static_cast<int>(shownMonth);
    std::snprintf(caption, sizeof caption, "Orvandile - Quotas    Mois : %02d   Année : %d ", month,
                  YearOfMonth(month, openingDate.month, openingDate.year));
  } else {
    std::snprintf(caption, sizeof caption, "Orvandile - Quotas    Mois : %02u   Mois invalide (1 à 12) ",
                  shownMonth);
  }
  return caption;
}

std::string QuotaHoverText(const TrafficTable& table, uint32_t month, uint32_t plan, int dayCount, int day) {
  std::string text = "Jour " + std::to_string(day) + "\n";
  if (ShowsTableMonth(month)) {
    const DayTraffic& figures = table.At(static_cast<int>(month), day);
    const uint32_t isp = uint32_t{figures.ispIn} + uint32_t{figures.ispOut};
    const uint32_t own = uint32_t{figures.ownIn} + uint32_t{figures.ownOut};
    text += "Total consommé (Numéricable) : " + std::to_string(isp) + " Mo\n";
    text += "Total consommé (Orvandile) : " + std::to_string(own) + " Mo\n";
  }
  return text + "Limite du forfait : " + std::to_string(BudgetOnDay(day, dayCount, plan)) + " Mo";
}
