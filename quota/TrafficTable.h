#pragma once
// The month table of daily megabyte totals: twelve months by 31 days, each
// value a running total from day 1 of its month. The ISP's figures and the
// program's own counts stand side by side. The program has one for the whole
// run, in its bundle of services; tests make their own.
//
// Threads: the quota fetch thread writes only the isp fields, the UI thread
// only the own fields; each field is its own object, so the two never touch
// the same memory. Readers of the isp fields wait for quotasReady (acquire).

#include <array>
#include <cstdint>

struct DayTraffic {
  uint16_t ispIn = 0;
  uint16_t ispOut = 0;
  uint16_t ownIn = 0;
  uint16_t ownOut = 0;
};

inline constexpr int kMonthsInTable = 12;
inline constexpr int kDaysInTableMonth = 31;

class TrafficTable {
 public:
  // month 1-12, day 1-31; anything else is a caller's error (checked by assert).
  DayTraffic& At(int month, int day);
  const DayTraffic& At(int month, int day) const;

  static bool ValidMonth(int month) { return month >= 1 && month <= kMonthsInTable; }
  static bool ValidDay(int day) { return day >= 1 && day <= kDaysInTableMonth; }

  // Zeroes the isp fields of every day, leaving the own counts.
  void ClearIsp();
  // Zeroes the own fields of every day, leaving the ISP's figures.
  void ClearOwn();

 private:
  std::array<std::array<DayTraffic, kDaysInTableMonth>, kMonthsInTable> days_{};
};
