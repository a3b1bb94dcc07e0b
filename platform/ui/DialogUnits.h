#pragma once
// Dialog units to pixels, the Windows way: horizontal units are a quarter of
// the dialog font's average character width, vertical units an eighth of its
// height.

#include <QFont>
#include <QRect>
#include <string>

#include "platform/ui/DialogTemplate.h"

// The font a template or a control asks for by its Windows face name:
// "MS Sans Serif" becomes DejaVu Sans Condensed, of the same base units, and
// "Arial" the metric-compatible Liberation Sans when the faces themselves are
// absent; any other face the system's sans font.
QFont ResolveFont(const std::string& face, int pointSize);
QString ResolveFamily(const std::string& face);

class DialogUnits {
 public:
  explicit DialogUnits(const QFont& dialogFont);
  DialogUnits(int baseWidth, int baseHeight) : baseWidth_(baseWidth), baseHeight_(baseHeight) {}

  int baseWidth() const { return baseWidth_; }
  int baseHeight() const { return baseHeight_; }
  int ToPixelsX(int units) const;
  int ToPixelsY(int units) const;
  QRect ToPixels(const DialogUnitRect& rect) const;

 private:
  int baseWidth_;
  int baseHeight_;
};
