#include "controls/SurfaceWidget.h"

#include <QPaintEvent>
#include <QPainter>
#include <qdrawutil.h>

#include "platform/ui/WinDefs.h"
#include "platform/ui/Wnd.h"

namespace {

int EdgeWidth(ControlEdge edge) {
  switch (edge) {
    case ControlEdge::None: return 0;
    case ControlEdge::Static: return 1;
    case ControlEdge::StaticAndClient: return 3;
  }
  return 0;
}

}  // namespace

SurfaceWidget::SurfaceWidget(QWidget* parent, ControlEdge edge, const QImage& surface)
    : QWidget(parent), edge_(edge), surface_(surface) {
  const int width = EdgeWidth(edge);
  setContentsMargins(width, width, width, width);
  // Every pixel is the edge's or the surface's: what lies beneath is never
  // painted first, which matters for the banner's fifty frames a second. As
  // with the control's window class (no background brush), nothing is
  // painted inside before the surface exists.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void SurfaceWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  if (contentsRect().contains(event->rect())) {
    painter.drawImage(contentsRect().topLeft(), surface_);
    return;
  }
  const QColor dark(128, 128, 128);
  const QColor light(255, 255, 255);
  QRect outer = rect();
  if (edge_ == ControlEdge::StaticAndClient) {
    qDrawWinPanel(&painter, outer, palette(), true);
    outer.adjust(2, 2, -2, -2);
  }
  if (edge_ != ControlEdge::None) {
    qDrawShadeRect(&painter, outer, palette(), true, 1, 0);
    painter.setPen(dark);
    painter.drawLine(outer.topLeft(), outer.topRight());
    painter.drawLine(outer.topLeft(), outer.bottomLeft());
    painter.setPen(light);
    painter.drawLine(outer.bottomLeft(), outer.bottomRight());
    painter.drawLine(outer.topRight(), outer.bottomRight());
  }
  if (!surface_.isNull()) {
    painter.drawImage(contentsRect().topLeft(), surface_);
  }
}

SurfaceWidget* CreateSurfaceWidget(QWidget* parent, const QRect& rect, uint32_t style, ControlEdge edge,
                                   const QImage& surface, int id) {
  auto* widget = new SurfaceWidget(parent, edge, surface);
  SetControlId(widget, id);
  widget->setGeometry(rect);
  widget->setVisible((style & WS_VISIBLE) != 0);
  return widget;
}
