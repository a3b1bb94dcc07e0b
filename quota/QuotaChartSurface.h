#pragma once
// The quota window's chart, drawn over the chart control's face: the whole
// chart painted again on every paint from the last drawing asked for, and
// the figures of the day under the pointer in a tool tip.

#include <QWidget>

#include "quota/QuotaChartLayout.h"

class QuotaChartSurface : public QWidget {
 public:
  // Covers the control, whose sunken edge shows around the chart.
  explicit QuotaChartSurface(QWidget* control);

  // Lays the chart out for the request, at the surface's size, and repaints
  // it at once. The request's table must outlive the surface.
  void Draw(const QuotaChartRequest& request);
  const QuotaChartRequest& Request() const { return request_; }
  const QuotaChartDrawing& Drawing() const { return drawing_; }
  // The tool tip for a point of the surface; empty off the plot.
  QString ToolTipAt(const QPoint& point) const;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QuotaChartRequest request_;
  QuotaChartDrawing drawing_;
  bool drawn_ = false;
};
