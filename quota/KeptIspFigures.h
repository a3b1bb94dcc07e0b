#pragma once
// The ISP's figures of the last complete fetch, kept in the store so that
// the report and its chart show them after the program has ended. One
// REG_BINARY value under a key of its own beside Stats, written in one go:
//   uint16 format (1), uint16 year, uint8 month, uint8 day of the fetch,
//   then months 1 to 12, days 1 to 31: uint16 ispIn, uint16 ispOut,
//   all little-endian.
// Months up to the fetch's month are of its year, the later ones of the year
// before, as in the month table.

#include <optional>

#include "quota/LocalCalendar.h"
#include "quota/StoredValues.h"
#include "quota/TrafficTable.h"

inline constexpr const char* kKeptIspFiguresKeyPath = "Software\\Orvandile\\IspFigures";
inline constexpr const char* kLastCompleteFetchValue = "LastCompleteFetch";

struct KeptIspFigures {
  LocalDate fetched;
  TrafficTable table;  // only the isp fields

  // Whether the fetch's table holds this month of this year.
  bool HoldsMonth(int month, int year) const;
};

// Writes the isp fields of the table under the date of the fetch. True when written.
bool KeepIspFigures(const TrafficTable& table, const LocalDate& fetched);

// The kept figures; none when nothing was kept. A value that is not in the
// format above sets the fault.
std::optional<KeptIspFigures> ReadKeptIspFigures(StoreFault& fault);
