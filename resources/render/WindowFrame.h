#pragma once
// A Windows 2000 window frame around a dialog's client image: the 3D border,
// the caption bar with its gradient, icon, title and buttons. The offscreen
// platform draws no frames, so the render command draws this one.

#include <QIcon>
#include <QImage>
#include <QString>

struct FrameLook {
  QString caption;
  QIcon icon;  // null: no system-menu icon
  bool minimizeBox = false;
  bool closeBox = true;
};

QImage FramedWindow(const QImage& client, const FrameLook& look);
