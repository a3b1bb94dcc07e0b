#pragma once
// CDigitDisplay: a short text in the look of a liquid-crystal panel, one
// glyph bitmap per character, drawn into an off-screen image.

#include <QImage>
#include <QRect>
#include <cstdint>
#include <string>

#include "platform/ui/Wnd.h"

class CDigitDisplay : public CWnd {
 public:
  CDigitDisplay() = default;
  ~CDigitDisplay() override;

  // Makes the window over rect (parent coordinates); non-zero on success.
  BOOL Create(uint32_t style, const QRect& rect, CWnd* parent, UINT id);
  // Makes the off-screen image once, filled with the panel colour.
  void ResetSurface();
  // Draws the glyphs from x = 2 over what the image held; characters
  // without a glyph take no room.
  void SetText(const std::string& text);

  const QImage& Surface() const { return surface_; }
  int GlyphCount() const { return glyphCount_; }
  static QColor PanelColour() { return QColor(155, 155, 140); }
  // The glyph drawn for a character, or null.
  static const QImage* GlyphFor(char character);

 private:
  int glyphCount_ = 0;
  bool holdsGlyphs_ = false;
  QImage surface_;
};
