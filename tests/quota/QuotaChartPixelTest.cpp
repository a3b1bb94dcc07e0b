// The quota chart as it is painted, off screen at the size of the window's
// chart control: the grids and their labels for several plans, the budget
// line, the curves for known counters, and months of other lengths drawn
// over today's month.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "quota/CounterKeys.h"
#include "quota/LoadOwnCounters.h"
#include "quota/QuotaChartImage.h"
#include "quota/QuotaChartRules.h"
#include "tests/platform/registry/TempRegistry.h"
#include "tests/quota/ChartPixels.h"
#include "tests/quota/RegistryValues.h"

namespace {

constexpr ChartColour kBlack{0, 0, 0};
constexpr int kLeft = 40;  // the plot
constexpr int kTop = 30;
constexpr int kRight = 558;
constexpr int kBottom = 298;
constexpr int kDays = 31;

int DayColumn(int day) { return kLeft + (day - 1) * (kRight - kLeft) / (kDays - 1); }

QuotaChartRequest Request(uint32_t plan, const TrafficTable* table = nullptr) {
  QuotaChartRequest request;
  request.width = kChartWidth;
  request.height = kChartHeight;
  request.table = table;
  request.month = 3;
  request.plan = plan;
  request.dayCount = kDays;
  return request;
}

// Black exactly on the expected rows, the budget line's red alone hiding one.
void ExpectLinesAt(const std::vector<int>& black, const std::vector<int>& red,
                   const std::vector<int>& expected) {
  for (int at : black) {
    EXPECT_TRUE(std::count(expected.begin(), expected.end(), at)) << "a line where none belongs: " << at;
  }
  for (int at : expected) {
    EXPECT_TRUE(std::count(black.begin(), black.end(), at) || std::count(red.begin(), red.end(), at))
        << "no line at " << at;
  }
}

// A number left of the plot, in the cell above its line.
bool LabelledRow(const QImage& chart, int row) { return HasInk(chart, QRect(2, row - 8, kLeft - 4, 8)); }

struct PlanCase {
  uint32_t plan;
  uint32_t gridStep;
  uint32_t topValue;
  std::vector<uint32_t> lines;     // in 100 MB
  std::vector<uint32_t> labelled;  // the lines that carry their number
};

void PrintTo(const PlanCase& c, std::ostream* out) { *out << "plan " << c.plan; }

class PlanGrid : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanGrid, VolumeLinesTheirLabelsAndTheDayGrid) {
  const PlanCase& c = GetParam();
  const QuotaChartDrawing drawing = LayOutQuotaChart(Request(c.plan));
  EXPECT_EQ(drawing.gridStep, c.gridStep);
  EXPECT_EQ(drawing.topValue, c.topValue);

  const QImage chart = RenderQuotaChart(Request(c.plan));
  std::vector<int> rows;
  for (uint32_t k : c.lines)
    rows.push_back(kBottom - static_cast<int>(k) * (kBottom - kTop) / static_cast<int>(c.topValue));
  // Between the lines of days 1 and 2, and of days 30 and 31.
  for (int x : {DayColumn(1) + 8, DayColumn(30) + 8}) {
    SCOPED_TRACE("column " + std::to_string(x));
    ExpectLinesAt(RowsOfColour(chart, x, kTop - 2, kBottom + 2, kBlack),
                  RowsOfColour(chart, x, kTop - 2, kBottom + 2, kBudgetColour), rows);
  }
  for (std::size_t i = 0; i < c.lines.size(); ++i) {
    const bool labelled = std::count(c.labelled.begin(), c.labelled.end(), c.lines[i]) > 0;
    EXPECT_EQ(LabelledRow(chart, rows[i]), labelled) << c.lines[i] * 100 << " MB";
  }

  // Every day has its line, from the bottom up to one pixel short of the top.
  std::vector<int> columns;
  for (int day = 1; day <= kDays; ++day) columns.push_back(DayColumn(day));
  const int between = (rows[0] + rows[1]) / 2;
  ExpectLinesAt(ColumnsOfColour(chart, between, kLeft - 2, kRight + 2, kBlack),
                ColumnsOfColour(chart, between, kLeft - 2, kRight + 2, kBudgetColour), columns);
  EXPECT_TRUE(IsBlack(chart, DayColumn(2), kTop + 1));
  const bool topLine = c.lines.back() == c.topValue;
  EXPECT_EQ(IsBlack(chart, DayColumn(2) + 8, kTop), topLine)
      << "the top edge has a line only at a multiple of the step";
  EXPECT_EQ(IsBlack(chart, DayColumn(2), kTop), topLine) << "a day's line stops short of the top";
  // Even days carry their number under the plot.
  EXPECT_TRUE(HasInk(chart, QRect(DayColumn(2) - 4, kBottom + 8, 9, 8)));
  EXPECT_FALSE(HasInk(chart, QRect(DayColumn(3) - 4, kBottom + 8, 9, 8)));
  EXPECT_TRUE(HasInk(chart, QRect(DayColumn(30) - 6, kBottom + 8, 12, 8)));
  EXPECT_FALSE(HasInk(chart, QRect(DayColumn(29) - 6, kBottom + 8, 12, 8)));
}

std::vector<uint32_t> Multiples(uint32_t step, uint32_t upTo, uint32_t every = 1) {
  std::vector<uint32_t> values;
  for (uint32_t k = 0; k <= upTo; k += step * every) values.push_back(k);
  return values;
}

INSTANTIATE_TEST_SUITE_P(Plans, PlanGrid,
                         ::testing::Values(PlanCase{3000, 3, 33, Multiples(3, 33), Multiples(3, 33)},
                                           PlanCase{1000, 4, 14, {0, 4, 8, 12}, {0, 4, 8, 12}},
                                           PlanCase{6000, 3, 63, Multiples(3, 63), Multiples(3, 63, 2)},
                                           PlanCase{5000, 4, 54, Multiples(4, 54), Multiples(4, 54)},
                                           PlanCase{7, 2, 2, {0, 2}, {0, 2}},
                                           PlanCase{0, 3, 3, {0, 3}, {0, 3}}),
                         [](const auto& planCase) { return "Plan" + std::to_string(planCase.param.plan); });

TEST(QuotaChart, BoldUnitsAndTheWhiteAreaInsideTheEdge) {
  const QImage chart = RenderQuotaChart(Request(3000));
  EXPECT_TRUE(HasInk(chart, QRect(kLeft - 24, kTop - 24, 14, 8)));    // "Mo"
  EXPECT_TRUE(HasInk(chart, QRect(kRight - 2, kBottom + 8, 20, 8)));  // "Jour"
  EXPECT_FALSE(HasInk(chart, QRect(1, 1, kChartWidth - 2, kTop - 26)));
}

TEST(QuotaChart, BudgetLineEndsAtThePlanOnTheRightEdgeBelowTheTopLine) {
  // 3000 MB of a scale of 3300 over 268 rows: 243 rows up.
  const QImage chart = RenderQuotaChart(Request(3000));
  const std::vector<int> end = RowsOfColour(chart, kRight - 1, kTop, kBottom, kBudgetColour);
  ASSERT_FALSE(end.empty());
  EXPECT_LE(std::abs(end.front() - 55), 1);
  EXPECT_LE(std::abs(end.back() - 55), 1);
  EXPECT_TRUE(RowsOfColour(chart, kRight + 2, 0, kChartHeight - 1, kBudgetColour).empty());
  EXPECT_FALSE(RowsOfColour(chart, kLeft + 1, kBottom - 2, kBottom, kBudgetColour).empty());

  // A plan of 0 lays it on the bottom edge.
  const QImage flat = RenderQuotaChart(Request(0));
  for (int x : {kLeft + 1, DayColumn(16) + 3, kRight - 1}) {
    EXPECT_TRUE(IsColour(flat, x, kBottom, kBudgetColour)) << x;
  }
}

// Day d: the ISP 40d MB in and 20d out, the program 25d in and 5d out.
TrafficTable SteadyMonth() {
  TrafficTable table;
  for (int day = 1; day <= 31; ++day) {
    DayTraffic& d = table.At(3, day);
    d.ispIn = static_cast<uint16_t>(40 * day);
    d.ispOut = static_cast<uint16_t>(20 * day);
    d.ownIn = static_cast<uint16_t>(25 * day);
    d.ownOut = static_cast<uint16_t>(5 * day);
  }
  return table;
}

TEST(QuotaChart, CurvesPassThroughTheirDaysPoints) {
  const TrafficTable table = SteadyMonth();
  const QImage chart = RenderQuotaChart(Request(3000, &table));
  // Day 20 at x 368; each volume v at 298 - trunc(v / 3300 * 268).
  struct {
    int y;
    ChartColour colour;
    const char* curve;
  } const points[] = {
      {201, kTotalColour, "ISP total 1200"}, {234, kReceivedColour, "ISP in 800"},
      {266, kSentColour, "ISP out 400"},     {250, kTotalColour, "own total 600"},
      {258, kReceivedColour, "own in 500"},  {290, kSentColour, "own out 100"},
  };
  ASSERT_EQ(DayColumn(20), 368);
  for (const auto& p : points) {
    EXPECT_TRUE(IsColour(chart, 368, p.y, p.colour)) << p.curve;
  }
  // Each curve starts at the origin and rises straight up to day 1.
  for (const ChartCurve& curve : LayOutQuotaChart(Request(3000, &table)).curves) {
    ASSERT_EQ(curve.points.size(), 32u);
    EXPECT_EQ(curve.points[0], (ChartXY{kLeft, kBottom}));
    EXPECT_EQ(curve.points[1].x, kLeft);
  }
}

TEST(QuotaChart, OwnCurvesAreThinBesideTheIspsAndThickAlone) {
  const TrafficTable table = SteadyMonth();
  QuotaChartRequest request = Request(3000, &table);
  const int x = DayColumn(20) - 5;  // on the own total's segment, clear of the grid
  const auto ownTotal = [&] { return RowsOfColour(RenderQuotaChart(request), x, 240, 256, kTotalColour); };
  EXPECT_EQ(ownTotal().size(), 1u);
  request.showIsp = false;
  EXPECT_GE(ownTotal().size(), 2u);
  request.showOwn = false;
  EXPECT_TRUE(ownTotal().empty());
  EXPECT_TRUE(LayOutQuotaChart(request).curves.empty());
}

// The own curves of a month of 2023 whose first `storedDays` days had 100 MB
// each (70 received, 30 sent), loaded from the registry on `today` and drawn
// over the days of today's month.
struct StoredMonthChart {
  TrafficTable table;
  QuotaChartRequest request;
  QImage chart;

  StoredMonthChart(int month, int storedDays, LocalDate today) {
    TempRegistry registry;
    for (int day = 1; day <= storedDays; ++day) {
      StoreDword(MonthKeyPath(month, 2023), ReceivedValueName(day), 70u << 20);
      StoreDword(MonthKeyPath(month, 2023), SentValueName(day), 30u << 20);
    }
    LoadOwnCounters(table, today);
    request = Request(3000, &table);
    request.month = static_cast<uint32_t>(month);
    request.dayCount = DaysInMonth(today.month, today.year);
    request.showIsp = false;
    chart = RenderQuotaChart(request);
  }
  // Where the total runs in a column.
  std::vector<int> TotalRows(int x) const { return RowsOfColour(chart, x, kTop, kBottom, kTotalColour); }
};

TEST(QuotaChart, FebruaryOverThirtyOneDaysCarriesDay28ToTheEnd) {
  const StoredMonthChart february(2, 28, LocalDate{15, 3, 2023});
  // 2800 MB: 298 - trunc(28 / 33 x 268) = 71, flat from day 28 (x 506) to day 31.
  for (int x : {DayColumn(28) + 4, DayColumn(30) + 4, kRight - 2}) {
    const std::vector<int> rows = february.TotalRows(x);
    ASSERT_FALSE(rows.empty()) << x;
    EXPECT_LE(std::abs(rows.front() - 71), 1) << x;
  }
}

TEST(QuotaChart, ThirtyOneDayMonthInFebruaryStopsAtDay28) {
  const StoredMonthChart january(1, 31, LocalDate{10, 2, 2023});
  // Day 28 on the right edge at 2800 MB (row 71), not day 31's 3100 (row 47).
  const std::vector<int> edge = january.TotalRows(kRight - 1);
  ASSERT_FALSE(edge.empty());
  EXPECT_LE(std::abs(edge.front() - 71), 2);
  EXPECT_TRUE(RowsOfColour(january.chart, kRight + 2, 0, kChartHeight - 1, kTotalColour).empty());
  EXPECT_EQ(LayOutQuotaChart(january.request).curves[0].points.size(), 29u);
}

TEST(QuotaChart, PngFileOfAMonth) {
  TempRegistry registry;  // a private folder
  const TrafficTable table = SteadyMonth();
  const std::string path = registry.folder() + "/mars.png";
  ASSERT_TRUE(RenderQuotaChartPng(Request(3000, &table), path));
  QImage read(QString::fromStdString(path));
  ASSERT_EQ(read.size(), QSize(kChartWidth, kChartHeight));
  EXPECT_EQ(read.convertToFormat(QImage::Format_RGB32), RenderQuotaChart(Request(3000, &table)));
  EXPECT_FALSE(RenderQuotaChartPng(Request(3000, &table), registry.folder() + "/absent/mars.png"));
}

}  // namespace
