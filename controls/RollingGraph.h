#pragma once
// CRollingGraph: a strip chart. Each sample moves the picture four pixels
// to the left and draws one bar at the right edge: the value in green over
// the second value in red, on black ruled with dark-green lines.

#include <QImage>
#include <QRect>
#include <cstdint>

#include "platform/ui/Wnd.h"

class CRollingGraph : public CWnd {
 public:
  CRollingGraph() = default;

  BOOL Create(uint32_t style, const QRect& rect, CWnd* parent, UINT id);
  // The maximum must be above the minimum; the surface is made if needed.
  void SetRange(uint32_t minimum, uint32_t maximum);
  void ResetSurface();
  // Returns the value current before the call, already clamped.
  uint32_t AddSample(uint32_t value, uint32_t secondValue);

  const QImage& Surface() const { return surface_; }
  uint32_t Minimum() const { return minimum_; }
  uint32_t Maximum() const { return maximum_; }

  static QColor ValueColour() { return QColor(0, 255, 0); }
  static QColor SecondValueColour() { return QColor(255, 0, 0); }
  static QColor HatchColour() { return QColor(0, 128, 0); }
  // Rows of the horizontal hatch: one in eight, aligned to the surface's top.
  static bool IsHatchRow(int y) { return y % 8 == 3; }

 private:
  void FillHatched(int left, int right);
  void FillBar(uint32_t amount, float range, const QColor& colour);
  void DrawStep();

  uint32_t minimum_ = 0;
  uint32_t maximum_ = 100;
  uint32_t value_ = 0;
  uint32_t secondValue_ = 0;
  QImage surface_;
};
