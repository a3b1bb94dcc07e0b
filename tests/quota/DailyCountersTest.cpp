#include "quota/DailyCounters.h"

#include <gtest/gtest.h>

#include <optional>

#include "quota/CounterKeys.h"
#include "quota/testing/FakeCalendar.h"
#include "tests/platform/registry/TempRegistry.h"
#include "tests/quota/RegistryValues.h"

namespace {

constexpr LocalDate kJuly5{5, 7, 2001};

class DailyCountersTest : public ::testing::Test {
 protected:
  std::optional<uint32_t> In(const LocalDate& date) {
    return StoredDword(MonthKeyPath(date.month, date.year), ReceivedValueName(date.day));
  }
  std::optional<uint32_t> Out(const LocalDate& date) {
    return StoredDword(MonthKeyPath(date.month, date.year), SentValueName(date.day));
  }

  TempRegistry registry_;
  FakeCalendar calendar_{kJuly5};
  int secondCopyChecks_ = 0;
  bool secondCopy_ = false;
  DailyCounters counters_{calendar_, [this] {
                            ++secondCopyChecks_;
                            return secondCopy_;
                          }};
};

TEST_F(DailyCountersTest, FirstUpdateWritesBothValuesEvenWithoutTraffic) {
  EXPECT_EQ(MonthKeyPath(7, 2001), "Software\\Orvandile\\Stats\\07-2001");
  EXPECT_EQ(counters_.UpdateDailyCounters(0, 0), 1);
  EXPECT_EQ(In(kJuly5), 0u);
  EXPECT_EQ(Out(kJuly5), 0u);
  // The stored day starts where the card's counters began.
  StoreDword(MonthKeyPath(7, 2001), ReceivedValueName(5), 777);
  DailyCounters restarted(calendar_, nullptr);
  EXPECT_EQ(restarted.UpdateDailyCounters(5000, 6000), 1);
  EXPECT_EQ(In(kJuly5), 5000u);
  EXPECT_EQ(Out(kJuly5), 6000u);
  EXPECT_EQ(secondCopyChecks_, 1);
}

TEST_F(DailyCountersTest, WritesOnlyWhenMoreThan32768BytesMoved) {
  counters_.UpdateDailyCounters(1000, 1000);
  EXPECT_EQ(counters_.UpdateDailyCounters(1000 + 20000, 1000 + 12768), 0);  // exactly 32768
  EXPECT_EQ(In(kJuly5), 1000u);
  EXPECT_EQ(counters_.UpdateDailyCounters(21000 + 32769, 13768), 1);
  EXPECT_EQ(In(kJuly5), 53769u);  // the full value, not the delta
  EXPECT_EQ(Out(kJuly5), 13768u);
}

TEST_F(DailyCountersTest, MidnightStartsTheNewDayFromZero) {
  counters_.UpdateDailyCounters(100000, 50000);
  counters_.UpdateDailyCounters(200000, 60000);
  calendar_.Set({6, 7, 2001});
  counters_.UpdateDailyCounters(200100, 60000);  // quiet tick: nothing written
  EXPECT_EQ(In({5, 7, 2001}), 200000u);
  EXPECT_FALSE(In({6, 7, 2001}));
  counters_.UpdateDailyCounters(300100, 60000);
  EXPECT_EQ(In({6, 7, 2001}), 100000u);
  EXPECT_EQ(Out({6, 7, 2001}), 0u);
}

TEST_F(DailyCountersTest, NewYearGoesToTheJanuaryKeyOfTheNextYear) {
  calendar_.Set({31, 12, 2001});
  counters_.UpdateDailyCounters(10, 10);
  calendar_.Set({1, 1, 2002});
  counters_.UpdateDailyCounters(10 + 40000, 10);  // busy: the new day's zero is written
  EXPECT_EQ(StoredDword("Software\\Orvandile\\Stats\\01-2002", "Day01_InBytes"), 0u);
  counters_.UpdateDailyCounters(10 + 80000, 10);
  EXPECT_EQ(StoredDword("Software\\Orvandile\\Stats\\01-2002", "Day01_InBytes"), 40000u);
  EXPECT_EQ(StoredDword("Software\\Orvandile\\Stats\\12-2001", "Day31_InBytes"), 10u);
}

TEST_F(DailyCountersTest, SameDayOfALaterMonthIsANewDay) {
  counters_.UpdateDailyCounters(1000, 1000);
  calendar_.Set({5, 8, 2001});
  counters_.UpdateDailyCounters(1000 + 50000, 1000);
  EXPECT_EQ(In({5, 8, 2001}), 0u);  // not the month's traffic since 5 July
  counters_.UpdateDailyCounters(1000 + 90000, 1000);
  EXPECT_EQ(In({5, 8, 2001}), 40000u);
}

TEST_F(DailyCountersTest, CounterWrapDuringADayKeepsGrowing) {
  counters_.UpdateDailyCounters(0xFFFF0000u, 0);
  calendar_.Set({6, 7, 2001});
  counters_.UpdateDailyCounters(0xFFFF8000u, 0);  // the day's base
  EXPECT_EQ(counters_.UpdateDailyCounters(0x00010000u, 0), 1);
  EXPECT_EQ(In({6, 7, 2001}), 0x18000u);
}

TEST_F(DailyCountersTest, DriverRestartKeepsTheDayInsteadOfWrapping) {
  counters_.UpdateDailyCounters(1000, 1000);
  calendar_.Set({6, 7, 2001});
  counters_.UpdateDailyCounters(2000000, 3000000);  // the day's base
  counters_.UpdateDailyCounters(2500000, 3100000);  // day: 500000 in, 100000 out
  EXPECT_EQ(counters_.UpdateDailyCounters(40000, 2000), 1);  // both counters restarted
  EXPECT_EQ(In({6, 7, 2001}), 540000u);
  EXPECT_EQ(Out({6, 7, 2001}), 102000u);
  counters_.UpdateDailyCounters(100000, 2000);
  EXPECT_EQ(In({6, 7, 2001}), 600000u);
}

TEST_F(DailyCountersTest, SecondCopyGoesOnFromTheStoredValues) {
  StoreDword(MonthKeyPath(7, 2001), ReceivedValueName(5), 300000);
  StoreDword(MonthKeyPath(7, 2001), SentValueName(5), 4000);
  secondCopy_ = true;
  EXPECT_EQ(counters_.UpdateDailyCounters(900000, 9000), 1);
  EXPECT_EQ(In(kJuly5), 300000u);
  EXPECT_EQ(Out(kJuly5), 4000u);
  counters_.UpdateDailyCounters(900000 + 40000, 9000 + 1000);
  EXPECT_EQ(In(kJuly5), 340000u);
  EXPECT_EQ(Out(kJuly5), 5000u);
  EXPECT_EQ(secondCopyChecks_, 1);
}

TEST_F(DailyCountersTest, SecondCopyWithNothingStoredCountsAlone) {
  secondCopy_ = true;
  counters_.UpdateDailyCounters(700, 800);
  EXPECT_EQ(In(kJuly5), 700u);
  EXPECT_EQ(Out(kJuly5), 800u);
}

}  // namespace
