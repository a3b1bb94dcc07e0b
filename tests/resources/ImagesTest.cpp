// The bitmaps and icons: their sizes, their colours, and glyphs that blend
// with the display panel.

#include <gtest/gtest.h>

#include <set>

#include "resources/Images.h"
#include "resources/ResourceIds.h"

namespace {

const QColor kPanel(155, 155, 140);

std::set<QRgb> Colours(const QImage& image) {
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      colours.insert(image.pixel(x, y) & 0xFFFFFF);
    }
  }
  return colours;
}

TEST(Images, GlyphsHaveTheirSizesAndThePanelAsBackground) {
  const struct {
    int id;
    QSize size;
  } glyphs[] = {
      {140, {13, 23}}, {141, {13, 23}}, {142, {13, 23}}, {143, {13, 23}}, {144, {13, 23}}, {145, {13, 23}},
      {146, {13, 23}}, {147, {13, 23}}, {148, {13, 23}}, {149, {13, 23}}, {150, {25, 23}}, {151, {13, 23}},
      {152, {25, 23}}, {153, {25, 23}}, {154, {13, 23}}, {156, {6, 23}},
  };
  // Colours the system would map to its button colours.
  const std::set<QRgb> mapped = {0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF};
  for (const auto& g : glyphs) {
    const QImage image = LoadBitmapResource(g.id);
    ASSERT_EQ(image.size(), g.size) << g.id;
    EXPECT_EQ(image.pixelColor(0, 0), kPanel) << g.id;
    EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), kPanel) << g.id;
    for (QRgb colour : Colours(image)) {
      EXPECT_EQ(mapped.count(colour), 0u) << g.id << " uses " << std::hex << colour;
    }
  }
}

TEST(Images, DigitCellsShowTheirUnlitSegmentsFaintly) {
  // Every digit cell holds three colours: panel, lit and unlit; "8" lights them all.
  for (int id : {140, 141, 142, 143, 144, 145, 146, 148, 149, 154}) {
    EXPECT_EQ(Colours(LoadBitmapResource(id)).size(), 3u) << id;
  }
  EXPECT_EQ(Colours(LoadBitmapResource(147)).size(), 2u);  // "8"
  EXPECT_EQ(Colours(LoadBitmapResource(151)).size(), 2u);  // nothing lit
  // The dash is the blank cell with the middle segment lit, and nothing else.
  const QImage blank = LoadBitmapResource(IDB_BLANK);
  const QImage dash = LoadBitmapResource(IDB_DASH);
  for (int y = 0; y < 23; ++y) {
    for (int x = 0; x < 13; ++x) {
      if (y < 10 || y > 12) {
        EXPECT_EQ(dash.pixel(x, y), blank.pixel(x, y)) << x << "," << y;
      }
    }
  }
  EXPECT_NE(dash, blank);
}

TEST(Images, LegendBarsAreOneColourEach) {
  const struct {
    int id;
    QColor colour;
  } bars[] = {{103, QColor(255, 0, 0)}, {105, QColor(0, 0, 255)}, {104, QColor(0, 128, 0)}, {135, QColor(255, 0, 255)}};
  for (const auto& bar : bars) {
    const QImage image = LoadBitmapResource(bar.id);
    ASSERT_EQ(image.size(), QSize(31, 2)) << bar.id;
    EXPECT_EQ(Colours(image), std::set<QRgb>{bar.colour.rgb() & 0xFFFFFF}) << bar.id;
  }
}

TEST(Images, LogoAndIcons) {
  EXPECT_FALSE(LoadBitmapResource(IDB_LOGO).isNull());
  EXPECT_TRUE(LoadBitmapResource(128).isNull());
  for (int id : {IDI_MAIN, IDI_MAKERS}) {
    const QIcon icon = LoadIconResource(id);
    ASSERT_FALSE(icon.isNull()) << id;
    EXPECT_EQ(icon.pixmap(32, 32).size(), QSize(32, 32)) << id;
    EXPECT_EQ(icon.pixmap(16, 16).size(), QSize(16, 16)) << id;
    EXPECT_TRUE(icon.pixmap(32, 32).toImage().hasAlphaChannel()) << id;
  }
}

}  // namespace
