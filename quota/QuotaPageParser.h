#pragma once
// Cuts the ISP's daily figures for one month out of its quota page.

#include <string>
#include <string_view>

#include "quota/QuotaTokens.h"
#include "quota/TrafficTable.h"

// Parser results: 0 or more is the number of day rows whose sent volume was stored.
enum QuotaParseResult : int {
  kQuotaFileUnreadable = -1,
  kQuotaDayInvalid = -2,
  kQuotaDayNotFound = -3,
  kQuotaInInvalid = -4,
  kQuotaInNotFound = -5,
  kQuotaOutInvalid = -6,
  kQuotaOutNotFound = -7,
  kQuotaFirstTokenMissing = -8,  // no DayEnd after a RowStart
  kQuotaLastTokenMissing = -9,   // no InEnd or OutEnd after its start
  kQuotaMonthInvalid = -10,      // a caller's month outside 1-12
};

// Parses `page` (text: it ends at its first zero byte) for month 1-12 with the
// given tokens, storing ispIn and ispOut of that month in `table`.
int ParseQuotaPageWithTokens(std::string_view page, int month, const QuotaTokens& tokens,
                             TrafficTable& table);

// The message shown for a negative parser result.
std::string QuotaParseMessage(int result);
