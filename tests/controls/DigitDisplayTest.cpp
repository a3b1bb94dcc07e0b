// Pixel tests of the digit display: the glyphs land side by side from x = 2
// over what the image held before.

#include "controls/DigitDisplay.h"

#include <gtest/gtest.h>

#include <memory>

#include "resources/ProgramResources.h"

namespace {

constexpr int kGlyphTop = 1;

// Counts the bitmaps asked for, to see the glyph set loaded once.
class CountingResources : public ProgramResources {
 public:
  QImage Bitmap(int id) const override {
    ++loads;
    return ProgramResources::Bitmap(id);
  }
  mutable int loads = 0;
};

class DigitDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override { SetResourceSource(&resources); }
  void TearDown() override { SetResourceSource(nullptr); }

  std::unique_ptr<CDigitDisplay> Make(int width = 200, int height = 30) {
    auto display = std::make_unique<CDigitDisplay>();
    display->Create(WS_CHILD | WS_VISIBLE, QRect(0, 0, width, height), nullptr, 102);
    return display;
  }

  // The image expected after drawing text at x = 2 onto image.
  static QImage Expected(QImage image, const std::string& text) {
    int x = 2;
    for (char c : text) {
      const QImage* glyph = CDigitDisplay::GlyphFor(c);
      if (glyph == nullptr) {
        continue;
      }
      for (int gy = 0; gy < glyph->height() && kGlyphTop + gy < image.height(); ++gy) {
        for (int gx = 0; gx < glyph->width() && x + gx < image.width(); ++gx) {
          image.setPixel(x + gx, kGlyphTop + gy, glyph->pixel(gx, gy));
        }
      }
      x += glyph->width();
    }
    return image;
  }

  static QImage Panel(const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(CDigitDisplay::PanelColour());
    return image;
  }

  CountingResources resources;
};

TEST_F(DigitDisplayTest, ShorterTextLeavesTheRestOfTheOldImage) {
  auto display = Make();
  display->ResetSurface();
  display->SetText("---.--k");
  const QImage first = Expected(Panel(display->Surface().size()), "---.--k");
  ASSERT_EQ(display->Surface(), first);
  // "---.--k" spans 2 + 13 * 5 + 6 + 25 = 98 pixels; the panel stays beyond.
  const QImage unit = display->Surface().copy(73, kGlyphTop, 25, 23);
  EXPECT_EQ(unit, *CDigitDisplay::GlyphFor('k'));
  EXPECT_EQ(first.copy(98, 0, 102, 30), Panel(QSize(102, 30)));

  display->SetText("12345");
  EXPECT_EQ(display->Surface(), Expected(first, "12345"));
  // Right of the five digits (x >= 67) the old ".--k" is still there.
  EXPECT_EQ(display->Surface().copy(67, 0, 200 - 67, 30), first.copy(67, 0, 200 - 67, 30));
}

TEST_F(DigitDisplayTest, CharactersWithoutAGlyphTakeNoRoom) {
  auto plain = Make();
  auto lettered = Make();
  plain->ResetSurface();
  lettered->ResetSurface();
  plain->SetText("12.5K");
  lettered->SetText("1a2.xy5Kz\xc3\xa9");
  EXPECT_EQ(lettered->Surface(), plain->Surface());
  const QImage before = plain->Surface();
  plain->SetText("");
  EXPECT_EQ(plain->Surface(), before);
}

TEST_F(DigitDisplayTest, TextBeforeResetSurfaceDrawsNothing) {
  auto display = Make();
  display->SetText("123");
  EXPECT_TRUE(display->Surface().isNull());
  display->ResetSurface();
  EXPECT_EQ(display->Surface(), Panel(QSize(200, 30)));
  display->ResetSurface();  // a second reset keeps the image
  display->SetText("8");
  display->ResetSurface();
  EXPECT_EQ(display->Surface(), Expected(Panel(QSize(200, 30)), "8"));
}

TEST_F(DigitDisplayTest, GlyphSetIsLoadedOnceForAllDisplays) {
  auto first = Make();
  auto second = Make();
  EXPECT_EQ(resources.loads, 16);
  EXPECT_EQ(first->GlyphCount(), 16);
  ASSERT_NE(CDigitDisplay::GlyphFor('7'), nullptr);
  EXPECT_EQ(CDigitDisplay::GlyphFor('7')->size(), QSize(13, 23));
  EXPECT_EQ(CDigitDisplay::GlyphFor('k')->size(), QSize(25, 23));
  EXPECT_EQ(CDigitDisplay::GlyphFor('.')->size(), QSize(6, 23));
  first.reset();
  second.reset();
  EXPECT_EQ(CDigitDisplay::GlyphFor('7'), nullptr);  // released with the last display
  auto third = Make();
  EXPECT_EQ(resources.loads, 32);
}

TEST_F(DigitDisplayTest, WhatDoesNotFitIsCutOff) {
  auto display = Make(40, 20);
  display->ResetSurface();
  display->SetText("8888");
  EXPECT_EQ(display->Surface().size(), QSize(40, 20));
  EXPECT_EQ(display->Surface(), Expected(Panel(QSize(40, 20)), "8888"));
}

}  // namespace
