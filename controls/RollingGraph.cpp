#include "controls/RollingGraph.h"

#include <algorithm>
#include <cstring>

#include "controls/SurfaceWidget.h"

namespace {
constexpr int kStep = 4;      // pixels the picture moves per sample
constexpr int kBarWidth = 2;  // the bar's columns; the rest of the step stays background
}  // namespace

BOOL CRollingGraph::Create(uint32_t style, const QRect& rect, CWnd* parent, UINT id) {
  QWidget* parentWidget = parent ? parent->GetSafeWidget() : nullptr;
  AttachOwned(
      CreateSurfaceWidget(parentWidget, rect, style, ControlEdge::StaticAndClient, surface_, static_cast<int>(id)));
  return 1;
}

void CRollingGraph::SetRange(uint32_t minimum, uint32_t maximum) {
  minimum_ = minimum;
  maximum_ = maximum;
  ResetSurface();
}

void CRollingGraph::ResetSurface() {
  auto* widget = static_cast<SurfaceWidget*>(GetSafeWidget());
  if (widget == nullptr) {
    return;
  }
  if (surface_.isNull()) {
    surface_ = QImage(widget->ClientSize(), QImage::Format_RGB32);
    FillHatched(0, surface_.width());
  }
  widget->update();
}

uint32_t CRollingGraph::AddSample(uint32_t value, uint32_t secondValue) {
  const uint32_t previous = value_;
  if (value > maximum_) {
    value = maximum_;
  }
  if (value < minimum_) {
    value = minimum_;
  }
  value_ = value;
  secondValue_ = secondValue;
  if (!surface_.isNull()) {
    DrawStep();
  }
  Invalidate();
  return previous;
}

void CRollingGraph::FillHatched(int left, int right) {
  const QRgb black = qRgb(0, 0, 0);
  const QRgb hatch = HatchColour().rgb();
  left = std::max(left, 0);
  right = std::min(right, surface_.width());
  for (int y = 0; y < surface_.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(surface_.scanLine(y));
    std::fill(row + left, row + right, IsHatchRow(y) ? hatch : black);
  }
}

void CRollingGraph::FillBar(uint32_t amount, float range, const QColor& colour) {
  const int w = surface_.width();
  const int h = surface_.height();
  // The height in float as the original scale did, cut at the top edge.
  const float scaled = static_cast<float>(amount) / range * static_cast<float>(h);
  const int height = scaled >= static_cast<float>(h) ? h : std::max(0, static_cast<int>(scaled));
  const QRgb rgb = colour.rgb();
  const int left = std::max(0, w - kStep);
  const int right = std::max(0, std::min(w, w - kStep + kBarWidth));
  for (int y = h - height; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(surface_.scanLine(y));
    std::fill(row + left, row + right, rgb);
  }
}

void CRollingGraph::DrawStep() {
  const float range = static_cast<float>(maximum_ - minimum_);
  const int w = surface_.width();
  if (w > kStep) {
    for (int y = 0; y < surface_.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(surface_.scanLine(y));
      std::memmove(row, row + kStep, static_cast<std::size_t>(w - kStep) * sizeof(QRgb));
    }
  }
  FillHatched(w - kStep, w);
  FillBar(secondValue_ - minimum_, range, SecondValueColour());  // unsigned difference, as before
  FillBar(value_ - minimum_, range, ValueColour());
}
