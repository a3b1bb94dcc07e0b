#include "resources/render/WindowFrame.h"

#include <QFont>
#include <QLinearGradient>
#include <QPalette>
#include <QPainter>
#include <qdrawutil.h>

#include "platform/ui/DialogUnits.h"

namespace {

constexpr int kBorder = 4;         // the dialog frame: two 3D lines and the face
constexpr int kCaptionHeight = 18;  // Windows 2000's caption, less its bottom line
const QColor kFace(212, 208, 200);

enum class Glyph { Close, Minimize, Maximize };

void DrawCaptionButton(QPainter& painter, const QRect& box, Glyph glyph, bool enabled = true) {
  QPalette palette;
  palette.setColor(QPalette::Button, kFace);
  palette.setColor(QPalette::Light, Qt::white);
  palette.setColor(QPalette::Dark, QColor(128, 128, 128));
  palette.setColor(QPalette::Shadow, QColor(64, 64, 64));
  palette.setColor(QPalette::Midlight, kFace);
  qDrawWinButton(&painter, box, palette, false, &palette.brush(QPalette::Button));
  const QColor ink = enabled ? QColor(Qt::black) : QColor(128, 128, 128);
  painter.setPen(QPen(ink, 1));
  const QPoint centre = box.center();
  if (glyph == Glyph::Maximize) {
    const QRect outline(centre.x() - 4, centre.y() - 4, 8, 7);
    painter.drawRect(outline);
    painter.drawLine(outline.left(), outline.top() + 1, outline.right(), outline.top() + 1);
    if (!enabled) {
      painter.setPen(Qt::white);
      painter.drawLine(outline.right() + 1, outline.top() + 1, outline.right() + 1, outline.bottom() + 1);
      painter.drawLine(outline.left() + 1, outline.bottom() + 1, outline.right() + 1, outline.bottom() + 1);
    }
  } else if (glyph == Glyph::Close) {
    for (int i = -3; i <= 3; ++i) {
      painter.drawPoint(centre.x() + i, centre.y() + i);
      painter.drawPoint(centre.x() + i + 1, centre.y() + i);
      painter.drawPoint(centre.x() - i, centre.y() + i);
      painter.drawPoint(centre.x() - i + 1, centre.y() + i);
    }
  } else {
    painter.fillRect(QRect(centre.x() - 3, centre.y() + 2, 7, 2), ink);
  }
}

}  // namespace

QImage FramedWindow(const QImage& client, const FrameLook& look) {
  const int width = client.width() + 2 * kBorder;
  const int height = client.height() + 2 * kBorder + kCaptionHeight + 1;
  QImage frame(width, height, QImage::Format_RGB32);
  frame.fill(kFace);
  QPainter painter(&frame);

  // Outer 3D edge: light grey and white above and left, dark grey and black below and right.
  painter.setPen(kFace);
  painter.drawLine(0, 0, width - 1, 0);
  painter.drawLine(0, 0, 0, height - 1);
  painter.setPen(Qt::white);
  painter.drawLine(1, 1, width - 2, 1);
  painter.drawLine(1, 1, 1, height - 2);
  painter.setPen(QColor(64, 64, 64));
  painter.drawLine(0, height - 1, width - 1, height - 1);
  painter.drawLine(width - 1, 0, width - 1, height - 1);
  painter.setPen(QColor(128, 128, 128));
  painter.drawLine(1, height - 2, width - 2, height - 2);
  painter.drawLine(width - 2, 1, width - 2, height - 2);

  const QRect caption(kBorder - 1, kBorder - 1, width - 2 * (kBorder - 1), kCaptionHeight);
  QLinearGradient gradient(caption.topLeft(), caption.topRight());
  gradient.setColorAt(0, QColor(10, 36, 106));
  gradient.setColorAt(1, QColor(166, 202, 240));
  painter.fillRect(caption, gradient);

  int textLeft = caption.left() + 3;
  if (!look.icon.isNull()) {
    look.icon.paint(&painter, QRect(caption.left() + 2, caption.top() + 1, 16, 16));
    textLeft += 18;
  }
  QFont font = ResolveFont("MS Sans Serif", 8);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(textLeft, caption.top(), caption.width() - 60, caption.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, look.caption);

  QRect button(caption.right() - 2 - 16 + 1, caption.top() + 2, 16, 14);
  if (look.closeBox) {
    DrawCaptionButton(painter, button, Glyph::Close);
    button.translate(-18, 0);
  }
  if (look.minimizeBox) {
    // A minimise box comes with a maximise box, greyed when the window cannot grow.
    DrawCaptionButton(painter, button, Glyph::Maximize, false);
    button.translate(-16, 0);
    DrawCaptionButton(painter, button, Glyph::Minimize);
  }

  painter.drawImage(kBorder, kBorder + kCaptionHeight + 1, client);
  return frame;
}
