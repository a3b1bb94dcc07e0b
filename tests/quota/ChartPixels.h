#pragma once
// Looking at a rendered quota chart pixel by pixel.

#include <QImage>
#include <QRect>
#include <vector>

#include "quota/QuotaChartLayout.h"

// The chart control's size in the quota window, in pixels.
inline constexpr int kChartWidth = 588;
inline constexpr int kChartHeight = 328;

inline bool IsColour(const QImage& image, int x, int y, ChartColour colour) {
  return image.pixel(x, y) == qRgb(colour.red, colour.green, colour.blue);
}

inline bool IsBlack(const QImage& image, int x, int y) { return IsColour(image, x, y, ChartColour{0, 0, 0}); }

// Rows from `from` to `to` (both included) of column x in the colour.
inline std::vector<int> RowsOfColour(const QImage& image, int x, int from, int to, ChartColour colour) {
  std::vector<int> rows;
  for (int y = from; y <= to; ++y) {
    if (IsColour(image, x, y, colour)) rows.push_back(y);
  }
  return rows;
}

inline std::vector<int> ColumnsOfColour(const QImage& image, int y, int from, int to, ChartColour colour) {
  std::vector<int> columns;
  for (int x = from; x <= to; ++x) {
    if (IsColour(image, x, y, colour)) columns.push_back(x);
  }
  return columns;
}

// Whether anything but white lies in the rectangle.
inline bool HasInk(const QImage& image, const QRect& area) {
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (image.pixel(x, y) != qRgb(255, 255, 255)) return true;
    }
  }
  return false;
}
