#pragma once
// The window of an owner-drawn control: it paints its owner's off-screen
// image with one copy, inside the edge that the control's extended style
// asks for.

#include <QImage>
#include <QWidget>

enum class ControlEdge {
  None,
  Static,            // one pixel, sunken
  StaticAndClient,   // the client edge's two pixels around the static edge
};

class SurfaceWidget : public QWidget {
 public:
  SurfaceWidget(QWidget* parent, ControlEdge edge, const QImage& surface);

  // The size of the area inside the edge, which the surface covers.
  QSize ClientSize() const { return contentsRect().size(); }
  // Repaints the surface alone: the edge has not changed.
  void UpdateSurface() { update(contentsRect()); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ControlEdge edge_;
  const QImage& surface_;
};

// Makes the window of a control over rect of parent; visible when the
// style says so.
SurfaceWidget* CreateSurfaceWidget(QWidget* parent, const QRect& rect, uint32_t style, ControlEdge edge,
                                   const QImage& surface, int id);
