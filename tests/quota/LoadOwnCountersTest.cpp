#include "quota/LoadOwnCounters.h"

#include <gtest/gtest.h>

#include "quota/CounterKeys.h"
#include "tests/platform/registry/TempRegistry.h"
#include "tests/quota/RegistryValues.h"

namespace {

constexpr uint32_t kMegabyte = 1u << 20;

void StoreDay(int month, int year, int day, uint32_t in, uint32_t out) {
  StoreDword(MonthKeyPath(month, year), ReceivedValueName(day), in);
  StoreDword(MonthKeyPath(month, year), SentValueName(day), out);
}

TEST(LoadOwnCounters, MiddleOfAMonthRunningTotalsAndLastYearsLaterMonths) {
  TempRegistry registry;
  StoreDay(3, 2024, 1, 5 * kMegabyte + kMegabyte / 2, 1 * kMegabyte);  // 5.5 MB counts 5
  StoreDay(3, 2024, 10, 3 * kMegabyte, kMegabyte - 1);                 // under 1 MB counts 0
  StoreDay(3, 2024, 15, 2 * kMegabyte, 4 * kMegabyte);
  StoreDay(3, 2024, 20, 100 * kMegabyte, 100 * kMegabyte);  // after today: not read
  StoreDay(4, 2023, 2, 7 * kMegabyte, 0);                   // a later month: last year's
  StoreDay(4, 2024, 2, 9 * kMegabyte, 0);                   // not this year's
  StoreDay(2, 2023, 1, 9 * kMegabyte, 0);                   // not last year's

  TrafficTable table;
  table.At(3, 1).ispIn = 42;
  table.At(6, 6).ownIn = 99;  // stale own counts go
  LoadOwnCounters(table, LocalDate{15, 3, 2024});

  EXPECT_EQ(table.At(3, 1).ownIn, 5);
  EXPECT_EQ(table.At(3, 9).ownIn, 5);
  EXPECT_EQ(table.At(3, 10).ownIn, 8);
  EXPECT_EQ(table.At(3, 15).ownIn, 10);
  EXPECT_EQ(table.At(3, 31).ownIn, 10);  // days after today carry today's total
  EXPECT_EQ(table.At(3, 31).ownOut, 5);
  EXPECT_EQ(table.At(4, 1).ownIn, 0);
  EXPECT_EQ(table.At(4, 30).ownIn, 7);
  EXPECT_EQ(table.At(2, 31).ownIn, 0);
  EXPECT_EQ(table.At(6, 6).ownIn, 0);
  EXPECT_EQ(table.At(3, 1).ispIn, 42);  // the ISP's figures are left alone
}

TEST(LoadOwnCounters, MonthOver65535MegabytesWrapsIn16Bits) {
  TempRegistry registry;
  for (int day = 1; day <= 31; ++day) {
    StoreDay(1, 2024, day, 0xFFFFFFFFu, 0);  // 4095 MB a day
  }
  TrafficTable table;
  LoadOwnCounters(table, LocalDate{31, 1, 2024});
  EXPECT_EQ(table.At(1, 16).ownIn, 16 * 4095);
  EXPECT_EQ(table.At(1, 31).ownIn, static_cast<uint16_t>(31 * 4095));
}

}  // namespace
