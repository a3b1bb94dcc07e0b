// The quota window's arithmetic and texts without a widget: grid step,
// month lengths and years, where a volume lands, the day under the pointer,
// the caption and tool tip, the chart's layout at its limits, and the plan
// setting in the registry.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "quota/QuotaChartLayout.h"
#include "quota/QuotaChartRules.h"
#include "quota/QuotaPlan.h"
#include "quota/QuotaSettings.h"
#include "quota/QuotaWindowTexts.h"
#include "quota/testing/FakeCalendar.h"
#include "tests/platform/registry/TempRegistry.h"
#include "tests/quota/RegistryValues.h"

namespace {

constexpr ChartRect kPlot{40, 30, 558, 298};  // the window's chart

TEST(QuotaChartRules, GridStepIsTheFirstDivisorOfThreeFourAndFiveElseTwo) {
  const struct {
    uint32_t plan;
    uint32_t step;
  } cases[] = {{3000, 3}, {1000, 4}, {6000, 3}, {5000, 4}, {25, 5}, {7, 2}, {0, 3}, {4294967295u, 3}};
  for (const auto& c : cases) EXPECT_EQ(ChooseGridStep(c.plan), c.step) << c.plan;
}

TEST(QuotaChartRules, MonthLengthsAndTheYearOfATableMonth) {
  const struct {
    int month, year, days;
  } months[] = {{1, 2023, 31}, {2, 2023, 28}, {2, 2024, 29},  {4, 2023, 30}, {6, 2023, 30},
                {7, 2023, 31}, {9, 2023, 30}, {11, 2023, 30}, {12, 2023, 31}};
  for (const auto& m : months) EXPECT_EQ(DaysInMonth(m.month, m.year), m.days) << m.month << "/" << m.year;
  EXPECT_EQ(DaysInCurrentMonth(FakeCalendar(LocalDate{10, 2, 2024})), 29);

  EXPECT_EQ(YearOfMonth(5, 5, 2023), 2023);
  EXPECT_EQ(YearOfMonth(1, 5, 2023), 2023);
  EXPECT_EQ(YearOfMonth(6, 5, 2023), 2022);  // after the current month: last year's
}

TEST(QuotaChartRules, ChartPointTruncatesEachCoordinateTowardTheEdge) {
  // Day 20 of 31: 19/30 of 518 = 328.07; 1200 MB of 3300 = 97.45 rows up.
  EXPECT_EQ(ChartPoint(20, 1200, 31, 3000, 3, kPlot), (ChartXY{368, 201}));
  EXPECT_EQ(ChartPoint(1, 0, 31, 3000, 3, kPlot), (ChartXY{40, 298}));
  EXPECT_EQ(ChartPoint(31, 3000, 31, 3000, 3, kPlot), (ChartXY{558, 55}));
  EXPECT_EQ(ChartPoint(28, 3000, 28, 3000, 3, kPlot), (ChartXY{558, 55}));
  // The scale tops out at plan + 100 x step, whatever the volume.
  EXPECT_EQ(ChartPoint(31, 3300, 31, 3000, 3, kPlot).y, 30);
  // Far off the plot, within what an int holds.
  EXPECT_EQ(ChartPoint(31, 4294967295u, 31, 0, 3, kPlot).y, 298 - 1000000000);
}

TEST(QuotaChartRules, DayUnderThePointerAndTheBudgetOnIt) {
  const struct {
    ChartXY pointer;
    int day;
  } cases[] = {{{40, 200}, 1}, {{48, 200}, 1}, {{49, 200}, 2},  {{558, 200}, 31}, {{566, 30}, 31},
               {{32, 200}, 1}, {{31, 200}, 0}, {{567, 200}, 0}, {{300, 29}, 0},   {{300, 299}, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(DayAtPoint(c.pointer, kPlot, 31), c.day) << c.pointer.x << "," << c.pointer.y;
  }
  EXPECT_EQ(BudgetOnDay(1, 31, 3000), 0u);
  EXPECT_EQ(BudgetOnDay(16, 31, 3000), 1500u);
  EXPECT_EQ(BudgetOnDay(31, 31, 4294967295u), 4294967295u);
}

TEST(QuotaWindowTexts, CaptionWithTheYearOfTheMonthOrSayingItIsNone) {
  const LocalDate opened{12, 5, 2023};
  EXPECT_EQ(QuotaWindowCaption(5, opened), "Orvandile - Quotas    Mois : 05   Année : 2023 ");
  EXPECT_EQ(QuotaWindowCaption(7, opened), "Orvandile - Quotas    Mois : 07   Année : 2022 ");
  EXPECT_EQ(QuotaWindowCaption(13, opened), "Orvandile - Quotas    Mois : 13   Mois invalide (1 à 12) ");
  EXPECT_EQ(QuotaWindowCaption(0, opened), "Orvandile - Quotas    Mois : 00   Mois invalide (1 à 12) ");
}

TEST(QuotaWindowTexts, ToolTipGivesBothTotalsAndTheBudget) {
  TrafficTable table;
  table.At(3, 16) = DayTraffic{65535, 65535, 700, 50};  // 32-bit sums
  EXPECT_EQ(QuotaHoverText(table, 3, 3000, 31, 16),
            "Jour 16\nTotal consommé (Numéricable) : 131070 Mo\nTotal consommé (Orvandile) : 750 Mo\n"
            "Limite du forfait : 1500 Mo");
  EXPECT_EQ(QuotaHoverText(table, 14, 3000, 31, 16), "Jour 16\nLimite du forfait : 1500 Mo");
}

TEST(QuotaChartLayout, MonthOutsideTheTableDrawsTheGridsAndTheBudgetOnly) {
  TrafficTable table;
  QuotaChartRequest request{588, 328, &table, 13, 3000, 31, true, true};
  const QuotaChartDrawing outside = LayOutQuotaChart(request);
  EXPECT_TRUE(outside.curves.empty());
  EXPECT_EQ(outside.budget.points.back(), (ChartXY{558, 55}));
  request.month = 12;
  EXPECT_EQ(LayOutQuotaChart(request).curves.size(), 6u);
  EXPECT_EQ(outside.gridLines.size(), LayOutQuotaChart(request).gridLines.size());
}

TEST(QuotaChartLayout, HugePlanDrawsEachRowOnceNotMillionsOfLines) {
  QuotaChartRequest request{588, 328, nullptr, 3, 4294967295u, 31, false, false};
  const QuotaChartDrawing drawing = LayOutQuotaChart(request);
  const std::size_t volumeLines = drawing.gridLines.size() - 31;
  EXPECT_LE(volumeLines, 269u);  // at most one per row of the plot
  EXPECT_GT(volumeLines, 200u);
  const ChartLine& first = drawing.gridLines[31];
  const ChartLine& last = drawing.gridLines.back();
  EXPECT_EQ(first.from.y, 298);
  EXPECT_GE(last.from.y, 30);
  EXPECT_EQ(drawing.labels[15].text, "0");  // after the 15 day numbers
  EXPECT_EQ(drawing.topValue, 42949672u + 3u);
}

TEST(QuotaPlan, ReadsTheStoredPlanElse3000AndNeverCreatesTheKey) {
  TempRegistry registry;
  EXPECT_EQ(ReadPlanMegabytes(), 3000u);
  EXPECT_FALSE(WritePlanMegabytes(5000));
  EXPECT_FALSE(RegKey::Open(kSettingsKeyPath).open());

  StoreText(kSettingsKeyPath, "Login", "dupont");
  EXPECT_EQ(ReadPlanMegabytes(), 3000u);
  EXPECT_TRUE(WritePlanMegabytes(4294967295u));
  EXPECT_EQ(StoredDword(kSettingsKeyPath, "Forfait en Mo"), 4294967295u);
  EXPECT_EQ(ReadPlanMegabytes(), 4294967295u);
  EXPECT_TRUE(WritePlanMegabytes(0));
  EXPECT_EQ(ReadPlanMegabytes(), 0u);
}

}  // namespace
