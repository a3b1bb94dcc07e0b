#pragma once
// Paints a laid-out quota chart with QPainter, as the Windows pens, brushes
// and text calls drew it: no smoothing, one-pixel lines that leave out their
// last pixel, text on an opaque white ground in a font whose cell is 8 pixels
// high.

#include <QFont>
#include <QPainter>

#include "quota/QuotaChartLayout.h"

// The chart's small font: the dialog font's face in a cell 8 pixels high.
QFont QuotaChartFont(bool bold);

void PaintQuotaChart(QPainter& painter, const QuotaChartDrawing& drawing);
