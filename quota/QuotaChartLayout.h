#pragma once
// What the quota chart draws, in pixels of the chart's client area, worked
// out from the month table, the month, the plan and today's day count: the
// white area, the day and volume grids with their labels, the budget line
// and the curves. A painter draws it as it stands, in this order.

#include <cstdint>
#include <string>
#include <vector>

#include "quota/QuotaChartRules.h"
#include "quota/TrafficTable.h"

struct ChartColour {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  bool operator==(const ChartColour&) const = default;
};

inline constexpr ChartColour kBudgetColour{255, 0, 0};
inline constexpr ChartColour kTotalColour{0, 0, 255};
inline constexpr ChartColour kReceivedColour{0, 127, 0};
inline constexpr ChartColour kSentColour{255, 0, 255};

// Text in the chart's small font, its cell's top-left corner at topLeft, on
// an opaque white ground.
struct ChartText {
  std::string text;
  ChartXY topLeft;
  bool bold = false;
};

// A one-pixel black line as a Windows pen draws it: from `from` up to `to`,
// that last pixel left out.
struct ChartLine {
  ChartXY from;
  ChartXY to;
};

// A solid line through the points, `width` pixels wide.
struct ChartCurve {
  ChartColour colour;
  int width = 1;
  std::vector<ChartXY> points;
};

struct QuotaChartRequest {
  int width = 0;  // the chart's client area
  int height = 0;
  const TrafficTable* table = nullptr;
  uint32_t month = 0;  // outside 1 to 12: the grids and the budget line, no curves
  uint32_t plan = 0;   // megabytes
  int dayCount = 31;   // the days of today's month, whatever month is shown
  bool showIsp = true;
  bool showOwn = true;
};

struct QuotaChartDrawing {
  ChartRect whiteArea;
  ChartRect plot;
  uint32_t gridStep = 0;             // in 100 MB
  uint32_t topValue = 0;             // the volume grid's scale, in 100 MB
  std::vector<ChartLine> gridLines;  // the days', then the volumes'
  std::vector<ChartText> labels;     // the day and volume numbers, then "Mo" and "Jour" in bold
  ChartCurve budget;
  std::vector<ChartCurve> curves;  // the ISP's, then the own: total, received, sent
};

bool ShowsTableMonth(uint32_t month);

QuotaChartDrawing LayOutQuotaChart(const QuotaChartRequest& request);
