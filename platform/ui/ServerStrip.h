#pragma once
// A view the width of a window onto a wider image that the display server
// holds: once the image is handed over, showing another part of it is one
// copy made by the server, with nothing repainted here and no reply waited
// for. What scrolls fifty times a second costs a request, not a repaint.

#include <QImage>
#include <QRect>
#include <memory>

class QWidget;

class ServerStrip {
 public:
  virtual ~ServerStrip() = default;
  // Hands over the image whose parts are shown, as tall as the strip.
  virtual void Load(const QImage& image) = 0;
  // Shows the part of the image from column x on. False when it cannot
  // (no image, the window not made yet, a display it cannot feed): the
  // caller paints for itself then.
  virtual bool Show(int x) = 0;
  // Takes the strip off the screen until the next Show.
  virtual void Hide() = 0;
};

// A strip over area, in widget's coordinates; null where the display is not
// an X server (the offscreen platform) or the screen is scaled.
std::unique_ptr<ServerStrip> OpenServerStrip(QWidget* widget, const QRect& area);
