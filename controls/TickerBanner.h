#pragma once
// CTickerBanner: one line of text scrolling from right to left without end,
// dark embossed letters on the display panel, one pixel every 20 ms.

#include <QFont>
#include <QImage>
#include <QRect>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/Wnd.h"

class ServerStrip;

class CTickerBanner : public CWnd {
 public:
  static constexpr UINT_PTR kTimerId = 20;
  static constexpr int kTimerPeriodMs = 20;

  CTickerBanner();
  ~CTickerBanner() override;

  // Makes the window and starts the scrolling timer.
  BOOL Create(uint32_t style, const QRect& rect, CWnd* parent, UINT id);
  void ResetSurface();
  // Shows a new text from the left edge at once. UI thread only.
  void SetText(const std::string& text);
  // Hands a text over from any thread; the UI thread sets it.
  void PostText(const std::string& text);
  // One tick of the scrolling timer.
  void OnTimer(UINT_PTR id);

  int ScrollOffset() const { return scrollOffset_; }
  const QImage& Surface() const { return surface_; }
  // The text's width in the banner's font.
  int TextWidth() const;

  static QColor PanelColour() { return QColor(155, 155, 140); }
  static QColor LetterColour() { return QColor(74, 77, 66); }
  static QColor ReliefColour() { return QColor(132, 130, 115); }

 private:
  // Draws at the current offset; returns the text's width, 0 without a surface.
  int Draw();
  // The panel with two copies of the text in relief side by side, drawn
  // once per text: a tick then only copies the part that the offset shows,
  // fifty times a second, without laying out text.
  void DrawTextBand();
  // The panel, then the relief and letters of each copy in turn, the first
  // copy at firstX and the second right after it.
  void DrawCopies(QImage& image, int firstX) const;

  int scrollOffset_ = 0;
  std::string text_;
  QFont font_;
  QImage surface_;
  QImage band_;  // the first copy starts kBandMargin pixels in
  int textWidth_ = 0;
  // The band held by the X server, which then scrolls it by a copy per tick.
  std::unique_ptr<ServerStrip> strip_;
  std::unique_ptr<QTimer> timer_;
};
