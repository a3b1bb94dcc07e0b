#include "controls/DigitDisplay.h"

#include <QPainter>
#include <array>

#include "controls/SurfaceWidget.h"
#include "platform/ui/ResourceSource.h"

namespace {

constexpr int kGlyphCount = 16;
// Bitmap resource of each glyph, by index: the digits 0 to 9, then k, space,
// K, %, the point and the dash.
constexpr std::array<int, kGlyphCount> kGlyphBitmaps = {149, 140, 141, 142, 143, 144, 145, 146,
                                                        147, 148, 150, 151, 152, 153, 156, 154};

// Loaded by the first display made and released with the last one.
struct GlyphSet {
  std::array<QImage, kGlyphCount> images;
  int users = 0;
};

GlyphSet& Glyphs() {
  static GlyphSet set;
  return set;
}

int GlyphIndex(char character) {
  if (character >= '0' && character <= '9') {
    return character - '0';
  }
  switch (character) {
    case 'k': return 10;
    case ' ': return 11;
    case 'K': return 12;
    case '%': return 13;
    case '.': return 14;
    case '-': return 15;
    default: return -1;
  }
}

}  // namespace

CDigitDisplay::~CDigitDisplay() {
  if (holdsGlyphs_ && --Glyphs().users == 0) {
    Glyphs().images = {};
  }
}

const QImage* CDigitDisplay::GlyphFor(char character) {
  const int index = GlyphIndex(character);
  if (index < 0 || Glyphs().images[static_cast<std::size_t>(index)].isNull()) {
    return nullptr;
  }
  return &Glyphs().images[static_cast<std::size_t>(index)];
}

BOOL CDigitDisplay::Create(uint32_t style, const QRect& rect, CWnd* parent, UINT id) {
  glyphCount_ = kGlyphCount;
  if (!holdsGlyphs_) {
    GlyphSet& glyphs = Glyphs();
    if (glyphs.users++ == 0) {
      for (std::size_t i = 0; i < kGlyphBitmaps.size(); ++i) {
        glyphs.images[i] = CurrentResources().Bitmap(kGlyphBitmaps[i]).convertToFormat(QImage::Format_RGB32);
      }
    }
    holdsGlyphs_ = true;
  }
  QWidget* parentWidget = parent ? parent->GetSafeWidget() : nullptr;
  AttachOwned(CreateSurfaceWidget(parentWidget, rect, style, ControlEdge::None, surface_, static_cast<int>(id)));
  return 1;
}

void CDigitDisplay::ResetSurface() {
  auto* widget = static_cast<SurfaceWidget*>(GetSafeWidget());
  if (widget == nullptr) {
    return;
  }
  if (surface_.isNull()) {
    surface_ = QImage(widget->ClientSize(), QImage::Format_RGB32);
    surface_.fill(PanelColour());
  }
  widget->update();
}

void CDigitDisplay::SetText(const std::string& text) {
  if (!surface_.isNull()) {
    QPainter painter(&surface_);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    int x = 2;
    for (const char character : text) {
      const QImage* glyph = GlyphFor(character);
      if (glyph == nullptr) {
        continue;
      }
      painter.drawImage(x, 1, *glyph);
      x += glyph->width();
    }
  }
  Invalidate();
}
