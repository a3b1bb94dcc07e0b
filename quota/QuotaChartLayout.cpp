#include "quota/QuotaChartLayout.h"

#include <algorithm>

namespace {

constexpr int kPlotLeftMargin = 40;
constexpr int kPlotTopMargin = 30;
constexpr int kPlotRightMargin = 30;
constexpr int kPlotBottomMargin = 30;
constexpr int kFontHeight = 8;
constexpr uint32_t kAlternateLabelsAbove = 5000;  // megabytes

// The days' lines, every other one numbered: 2, 4, 6 ...
void LayOutDayGrid(const ChartRect& plot, int dayCount, QuotaChartDrawing& drawing) {
  const int width = plot.right - plot.left;
  for (int i = 0; i < dayCount; ++i) {
    const int x = plot.left + (i * width) / (dayCount - 1);
    drawing.gridLines.push_back(ChartLine{{x, plot.bottom}, {x, plot.top}});
    if (i % 2 == 1) {
      const int day = i + 1;
      drawing.labels.push_back(ChartText{std::to_string(day), {day < 10 ? x - 3 : x - 6, plot.bottom + 8}});
    }
  }
}

int VolumeLabelLeft(const ChartRect& plot, uint64_t k) {
  if (k == 0) return plot.left - 14;
  return k <= 9 ? plot.left - 24 : plot.left - 30;
}

// A line every gridStep hundred megabytes up to the top value; above 5000 MB
// only every other one is numbered, from 0. Lines that fall on the row of
// the one before are drawn once (their number with it): a plan of billions
// of megabytes would otherwise ask for millions of lines on a few hundred
// rows.
void LayOutVolumeGrid(const ChartRect& plot, uint32_t plan, QuotaChartDrawing& drawing) {
  const uint64_t step = drawing.gridStep;
  const uint64_t top = drawing.topValue;
  const int64_t height = plot.bottom - plot.top;
  const bool alternate = plan > kAlternateLabelsAbove;
  for (uint64_t k = 0; k <= top;) {
    const int64_t rise = static_cast<int64_t>(k) * height / static_cast<int64_t>(top);
    const int y = plot.bottom - static_cast<int>(rise);
    drawing.gridLines.push_back(ChartLine{{plot.left, y}, {plot.right, y}});
    if (!alternate || (k / step) % 2 == 0) {
      drawing.labels.push_back(
          ChartText{std::to_string(k * 100), {VolumeLabelLeft(plot, k), y - kFontHeight}});
    }
    if (height <= 0) break;
    // The first multiple of the step whose line rises above this row.
    const uint64_t nextRowK = ((static_cast<uint64_t>(rise) + 1) * top + static_cast<uint64_t>(height) - 1) /
                              static_cast<uint64_t>(height);
    const uint64_t nextRowStep = (nextRowK + step - 1) / step * step;
    k = std::max(k + step, nextRowStep);
  }
}

// From the plot's origin, then one point a day: a first stroke up to day 1.
ChartCurve Curve(ChartColour colour, int width, const QuotaChartRequest& request, const ChartRect& plot,
                 uint32_t gridStep, uint32_t (*value)(const DayTraffic&)) {
  ChartCurve curve{colour, width, {{plot.left, plot.bottom}}};
  const int month = static_cast<int>(request.month);
  for (int day = 1; day <= request.dayCount; ++day) {
    const uint32_t megabytes = value(request.table->At(month, day));
    curve.points.push_back(ChartPoint(day, megabytes, request.dayCount, request.plan, gridStep, plot));
  }
  return curve;
}

uint32_t IspTotal(const DayTraffic& d) { return uint32_t{d.ispIn} + uint32_t{d.ispOut}; }
uint32_t IspIn(const DayTraffic& d) { return d.ispIn; }
uint32_t IspOut(const DayTraffic& d) { return d.ispOut; }
uint32_t OwnTotal(const DayTraffic& d) { return uint32_t{d.ownIn} + uint32_t{d.ownOut}; }
uint32_t OwnIn(const DayTraffic& d) { return d.ownIn; }
uint32_t OwnOut(const DayTraffic& d) { return d.ownOut; }

void LayOutCurves(const QuotaChartRequest& request, const ChartRect& plot, QuotaChartDrawing& drawing) {
  const uint32_t step = drawing.gridStep;
  auto& curves = drawing.curves;
  if (request.showIsp) {
    curves.push_back(Curve(kTotalColour, 2, request, plot, step, IspTotal));
    curves.push_back(Curve(kReceivedColour, 2, request, plot, step, IspIn));
    curves.push_back(Curve(kSentColour, 2, request, plot, step, IspOut));
  }
  if (request.showOwn) {
    // Thin beside the ISP's, so that both sets show where they meet.
    const int width = request.showIsp ? 1 : 2;
    curves.push_back(Curve(kTotalColour, width, request, plot, step, OwnTotal));
    curves.push_back(Curve(kReceivedColour, width, request, plot, step, OwnIn));
    curves.push_back(Curve(kSentColour, width, request, plot, step, OwnOut));
  }
}

}  // namespace

bool ShowsTableMonth(uint32_t month) { return month >= 1 && month <= kMonthsInTable; }

QuotaChartDrawing LayOutQuotaChart(const QuotaChartRequest& request) {
  QuotaChartDrawing drawing;
  const ChartRect client{0, 0, request.width, request.height};
  drawing.whiteArea = ChartRect{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1};
  const ChartRect plot{client.left + kPlotLeftMargin, client.top + kPlotTopMargin,
                       client.right - kPlotRightMargin, client.bottom - kPlotBottomMargin};
  drawing.plot = plot;
  drawing.gridStep = ChooseGridStep(request.plan);
  drawing.topValue = request.plan / 100 + drawing.gridStep;

  LayOutDayGrid(plot, request.dayCount, drawing);
  LayOutVolumeGrid(plot, request.plan, drawing);
  drawing.labels.push_back(ChartText{"Mo", {plot.left - 24, plot.top - 24}, true});
  drawing.labels.push_back(ChartText{"Jour", {plot.right - 2, plot.bottom + 8}, true});

  const ChartXY budgetEnd =
      ChartPoint(request.dayCount, request.plan, request.dayCount, request.plan, drawing.gridStep, plot);
  drawing.budget = ChartCurve{kBudgetColour, 2, {{plot.left, plot.bottom}, budgetEnd}};

  if (request.table != nullptr && ShowsTableMonth(request.month)) {
    LayOutCurves(request, plot, drawing);
  }
  return drawing;
}
