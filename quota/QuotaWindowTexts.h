#pragma once
// The quota window's texts: the caption set at every drawing, the chart's
// tool tip, and the message of the "Quotas" command without a login.

#include <cstdint>
#include <string>

#include "quota/LocalCalendar.h"
#include "quota/TrafficTable.h"

inline constexpr const char* kQuotaLoginMissingText =
    "Pour que Brennlow marche il faut indiquer votre nom de login !";

// "Orvandile - Quotas    Mois : 07   Année : 2001 ", the year of the month in
// the last twelve months as seen on the opening date. A month outside 1 to
// 12 has no year: the caption says the month is not one.
std::string QuotaWindowCaption(uint32_t shownMonth, const LocalDate& openingDate);

// The day, the ISP's and the own total on it, and the budget line's volume
// there, one per line; the day and the budget alone for a month outside 1 to 12.
std::string QuotaHoverText(const TrafficTable& table, uint32_t month, uint32_t plan, int dayCount, int day);
