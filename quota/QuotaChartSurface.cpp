#include "quota/QuotaChartSurface.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "quota/QuotaChartPainter.h"
#include "quota/QuotaWindowTexts.h"

QuotaChartSurface::QuotaChartSurface(QWidget* control) : QWidget(control) {
  setGeometry(control->rect());
  show();
}

void QuotaChartSurface::Draw(const QuotaChartRequest& request) {
  request_ = request;
  request_.width = width();
  request_.height = height();
  drawing_ = LayOutQuotaChart(request_);
  drawn_ = true;
  repaint();
}

QString QuotaChartSurface::ToolTipAt(const QPoint& point) const {
  if (!drawn_ || request_.table == nullptr) return QString();
  const int day = DayAtPoint(ChartXY{point.x(), point.y()}, drawing_.plot, request_.dayCount);
  if (day == 0) return QString();
  return QString::fromStdString(
      QuotaHoverText(*request_.table, request_.month, request_.plan, request_.dayCount, day));
}

bool QuotaChartSurface::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString text = ToolTipAt(help->pos());
    if (text.isEmpty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), text, this);
    }
    return true;
  }
  return QWidget::event(event);
}

void QuotaChartSurface::paintEvent(QPaintEvent*) {
  if (!drawn_) return;
  QPainter painter(this);
  PaintQuotaChart(painter, drawing_);
}
