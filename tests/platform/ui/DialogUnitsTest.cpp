#include "platform/ui/DialogUnits.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontMetrics>

namespace {

TEST(DialogUnits, ScalesPositionAndSizeLikeTheDialogManager) {
  const DialogUnits units(6, 13);  // the base units of MS Sans Serif 8 on Windows
  const struct {
    DialogUnitRect rect;
    QRect pixels;
  } cases[] = {
      {{192, 7, 50, 13}, QRect(288, 11, 75, 21)},  // 13 * 13 / 8 = 21.125
      {{7, 126, 85, 72}, QRect(11, 205, 128, 117)},  // 7 * 6 / 4 = 10.5 rounds up
      {{0, 0, 1, 1}, QRect(0, 0, 2, 2)},             // 1.5 and 1.625 round up
      {{-1, 0, 0, 0}, QRect(-2, 0, 0, 0)},           // halves round away from zero
  };
  for (const auto& c : cases) {
    EXPECT_EQ(units.ToPixels(c.rect), c.pixels) << c.rect.x << "," << c.rect.y;
  }
}

TEST(DialogUnits, BaseUnitsComeFromTheFontsAverageLetterAndHeight) {
  const QFont font = ResolveFont("MS Sans Serif", 8);
  const DialogUnits units(font);
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  EXPECT_EQ(units.baseWidth(), (letters / 26 + 1) / 2);
  EXPECT_EQ(units.baseHeight(), metrics.height());
  // Windows' own for "MS Sans Serif" 8, so that templates keep their sizes.
  EXPECT_EQ(units.baseWidth(), 6);
  EXPECT_EQ(units.baseHeight(), 13);
}

TEST(DialogUnits, WindowsFacesFallBackToInstalledOnes) {
  if (!QFontDatabase::hasFamily("Arial") && QFontDatabase::hasFamily("Liberation Sans")) {
    EXPECT_EQ(ResolveFamily("Arial"), "Liberation Sans");
  }
  if (!QFontDatabase::hasFamily("MS Sans Serif")) {
    EXPECT_EQ(ResolveFamily("MS Sans Serif"), "DejaVu Sans Condensed");
  }
  EXPECT_EQ(ResolveFamily("Tahoma"), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
}

}  // namespace
