#include "quota/QuotaChartPainter.h"

#include <QFontMetrics>
#include <QPolygon>

#include "platform/ui/DialogUnits.h"

namespace {

constexpr int kFontCellHeight = 8;

QColor Colour(ChartColour colour) { return QColor(colour.red, colour.green, colour.blue); }

QPoint Point(ChartXY point) { return QPoint(point.x, point.y); }

int Toward(int from, int to) { return to > from ? 1 : (to < from ? -1 : 0); }

// A straight Windows line stops one pixel short of its end.
void PaintLine(QPainter& painter, const ChartLine& line) {
  if (line.from == line.to) return;
  QPoint end = Point(line.to);
  if (line.from.x == line.to.x || line.from.y == line.to.y) {
    end -= QPoint(Toward(line.from.x, line.to.x), Toward(line.from.y, line.to.y));
  }
  painter.drawLine(Point(line.from), end);
}

void PaintText(QPainter& painter, const ChartText& text, const QFont& regular, const QFont& bold) {
  const QFont& font = text.bold ? bold : regular;
  const QFontMetrics metrics(font);
  const QString words = QString::fromStdString(text.text);
  const QRect cell(text.topLeft.x, text.topLeft.y, metrics.horizontalAdvance(words), metrics.height());
  painter.fillRect(cell, Qt::white);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(QPoint(cell.left(), cell.top() + metrics.ascent()), words);
}

void PaintCurve(QPainter& painter, const ChartCurve& curve) {
  painter.setPen(QPen(Colour(curve.colour), curve.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  QPolygon points;
  for (const ChartXY& point : curve.points) points << Point(point);
  painter.drawPolyline(points);
}

}  // namespace

QFont QuotaChartFont(bool bold) {
  QFont font = ResolveFont("MS Sans Serif", 8);
  font.setWeight(bold ? QFont::Bold : QFont::Normal);
  int pixels = kFontCellHeight;
  font.setPixelSize(pixels);
  while (pixels > 1 && QFontMetrics(font).height() > kFontCellHeight) {
    font.setPixelSize(--pixels);
  }
  return font;
}

void PaintQuotaChart(QPainter& painter, const QuotaChartDrawing& drawing) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  const ChartRect& white = drawing.whiteArea;
  painter.fillRect(QRect(QPoint(white.left, white.top), QPoint(white.right - 1, white.bottom - 1)),
                   Qt::white);

  painter.setPen(QPen(Qt::black, 1));
  for (const ChartLine& line : drawing.gridLines) PaintLine(painter, line);
  const QFont regular = QuotaChartFont(false);
  const QFont bold = QuotaChartFont(true);
  for (const ChartText& text : drawing.labels) PaintText(painter, text, regular, bold);

  PaintCurve(painter, drawing.budget);
  for (const ChartCurve& curve : drawing.curves) PaintCurve(painter, curve);
  painter.restore();
}
