#include "platform/ui/DialogUnits.h"

#include <QFontDatabase>
#include <QFontMetrics>

namespace {

// MulDiv's rounding: the nearest integer, halves away from zero.
int MulDivRounded(int value, int numerator, int denominator) {
  const long long product = static_cast<long long>(value) * numerator;
  const long long half = denominator / 2;
  const long long rounded = product >= 0 ? (product + half) / denominator : (product - half) / denominator;
  return static_cast<int>(rounded);
}

const QString kDialogFamily = QStringLiteral("DejaVu Sans Condensed");
// A narrower cut of it: its letters take the room those of "MS Sans Serif"
// took, to which the templates' texts were measured, and the base units stay
// 6 x 13 pixels.
constexpr int kDialogStretch = 80;

}  // namespace

QString ResolveFamily(const std::string& face) {
  const QString wanted = QString::fromStdString(face);
  if (QFontDatabase::hasFamily(wanted)) {
    return wanted;
  }
  // At 8 points DejaVu Sans Condensed has the base units of "MS Sans Serif",
  // 6 x 13 pixels, so the dialogs keep their Windows sizes and the labels
  // their widths.
  if (wanted.compare("MS Sans Serif", Qt::CaseInsensitive) == 0 && QFontDatabase::hasFamily(kDialogFamily)) {
    return kDialogFamily;
  }
  if (wanted.compare("Arial", Qt::CaseInsensitive) == 0 && QFontDatabase::hasFamily("Liberation Sans")) {
    return QStringLiteral("Liberation Sans");
  }
  return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

QFont ResolveFont(const std::string& face, int pointSize) {
  const QString family = ResolveFamily(face);
  QFont font(family);
  font.setPointSize(pointSize);
  if (family == kDialogFamily && face != kDialogFamily.toStdString()) font.setStretch(kDialogStretch);
  return font;
}

DialogUnits::DialogUnits(const QFont& dialogFont) {
  const QFontMetrics metrics(dialogFont);
  // Windows averages the 52 ASCII letters and rounds to the nearest pixel.
  const int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  baseWidth_ = (letters / 26 + 1) / 2;
  baseHeight_ = metrics.height();
}

int DialogUnits::ToPixelsX(int units) const { return MulDivRounded(units, baseWidth_, 4); }

int DialogUnits::ToPixelsY(int units) const { return MulDivRounded(units, baseHeight_, 8); }

QRect DialogUnits::ToPixels(const DialogUnitRect& rect) const {
  // The dialog manager scales position and size each on its own.
  return QRect(ToPixelsX(rect.x), ToPixelsY(rect.y), ToPixelsX(rect.cx), ToPixelsY(rect.cy));
}
