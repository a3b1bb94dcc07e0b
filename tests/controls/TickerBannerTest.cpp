// The banner's scrolling cycle and its two copies of the text, in pixels.

#include "controls/TickerBanner.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <memory>

namespace {

std::unique_ptr<CTickerBanner> MakeBanner(int width = 600) {
  auto banner = std::make_unique<CTickerBanner>();
  // One pixel of static edge around a client area of width x 20.
  banner->Create(WS_CHILD | WS_VISIBLE, QRect(0, 0, width + 2, 22), nullptr, 108);
  banner->ResetSurface();
  return banner;
}

// A text of about 300 pixels in the banner's font.
const std::string kLongText = "Pour toutes vos questions relatives à l'utilisation de ORVANDILE";

TEST(TickerBanner, ScrollsThroughACycleOfWidthPlusOneTicks) {
  auto banner = MakeBanner();
  banner->SetText(kLongText);
  const int w = banner->TextWidth();
  ASSERT_GT(w, 250);
  ASSERT_LT(w, 450);
  EXPECT_EQ(banner->ScrollOffset(), 0);
  std::vector<int> drawnAt;
  QImage atMinusOne;
  for (int tick = 0; tick < 2 * (w + 1); ++tick) {
    const int before = banner->ScrollOffset();
    banner->OnTimer(CTickerBanner::kTimerId);
    drawnAt.push_back(before - 1);
    if (tick == 0) {
      atMinusOne = banner->Surface();
    }
  }
  for (int tick = 0; tick < 2 * (w + 1); ++tick) {
    EXPECT_EQ(drawnAt[static_cast<std::size_t>(tick)], -(tick % (w + 1)) - 1) << tick;
  }
  // The cycle shows no jump: the next tick draws exactly what the first did.
  banner->OnTimer(CTickerBanner::kTimerId);
  EXPECT_EQ(banner->Surface(), atMinusOne);
  banner->OnTimer(99);  // other timers do not move the text
  EXPECT_EQ(banner->ScrollOffset(), -1);
}

TEST(TickerBanner, TextTooLongToKeepDrawnStillScrollsWithItsLetters) {
  auto banner = MakeBanner();
  const std::string endless(8000, 'W');  // far wider than one kept image
  banner->SetText(endless);
  const int w = banner->TextWidth();
  ASSERT_GT(w, 65536);
  for (int tick = 0; tick < 3; ++tick) banner->OnTimer(CTickerBanner::kTimerId);
  EXPECT_EQ(banner->ScrollOffset(), -3);
  bool lettersDrawn = false;
  for (int x = 0; x < banner->Surface().width() && !lettersDrawn; ++x) {
    lettersDrawn = banner->Surface().pixelColor(x, 10) != CTickerBanner::PanelColour();
  }
  EXPECT_TRUE(lettersDrawn);
}

TEST(TickerBanner, NarrowTextShowsTwoCopiesSideBySideThenThePanel) {
  auto banner = MakeBanner();
  banner->SetText("  ORVANDILE  ");
  const int w = banner->TextWidth();
  const QImage& image = banner->Surface();
  ASSERT_LT(2 * w + 2, image.width());
  EXPECT_EQ(image.copy(0, 0, w, image.height()), image.copy(w, 0, w, image.height()));
  bool lettersDrawn = false;
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < image.height(); ++y) {
      lettersDrawn = lettersDrawn || image.pixelColor(x, y) != CTickerBanner::PanelColour();
    }
  }
  EXPECT_TRUE(lettersDrawn);
  for (int x = 2 * w + 2; x < image.width(); ++x) {
    for (int y = 0; y < image.height(); ++y) {
      ASSERT_EQ(image.pixelColor(x, y), CTickerBanner::PanelColour()) << x << "," << y;
    }
  }
}

TEST(TickerBanner, NewTextStartsAtTheLeftEdgeAtOnce) {
  auto scrolled = MakeBanner();
  scrolled->SetText(kLongText);
  for (int i = 0; i < 57; ++i) {
    scrolled->OnTimer(CTickerBanner::kTimerId);
  }
  scrolled->SetText("Nouveau titre du site");
  auto fresh = MakeBanner();
  fresh->SetText("Nouveau titre du site");
  EXPECT_EQ(scrolled->ScrollOffset(), 0);
  EXPECT_EQ(scrolled->Surface(), fresh->Surface());
}

TEST(TickerBanner, EmptyTextAndMissingSurfaceBounceBackToZero) {
  auto empty = MakeBanner();
  empty->SetText("");
  empty->OnTimer(CTickerBanner::kTimerId);
  EXPECT_EQ(empty->ScrollOffset(), 0);
  QImage panel(empty->Surface().size(), QImage::Format_RGB32);
  panel.fill(CTickerBanner::PanelColour());
  EXPECT_EQ(empty->Surface(), panel);

  CTickerBanner unmade;
  unmade.SetText(kLongText);
  unmade.OnTimer(CTickerBanner::kTimerId);
  EXPECT_EQ(unmade.ScrollOffset(), 0);
  EXPECT_TRUE(unmade.Surface().isNull());
}

TEST(TickerBanner, ItsOwnTimerMovesTheText) {
  auto banner = MakeBanner();
  banner->SetText(kLongText);
  QElapsedTimer clock;
  clock.start();
  while (banner->ScrollOffset() > -3 && clock.elapsed() < 5000) {
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  EXPECT_LE(banner->ScrollOffset(), -3);
}

}  // namespace
