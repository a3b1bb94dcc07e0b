// A title handed over from a worker thread is set on the UI thread.

#include <gtest/gtest.h>

#include <QApplication>
#include <thread>

#include "controls/TickerBanner.h"

namespace {

TEST(TickerBannerThreads, PostedTextIsSetOnTheUiThread) {
  CTickerBanner banner;
  banner.Create(WS_CHILD, QRect(0, 0, 302, 22), nullptr, 108);
  banner.ResetSurface();
  banner.SetText("avant");
  std::thread worker([&banner] { banner.PostText("Titre venu du site"); });
  worker.join();
  EXPECT_EQ(banner.ScrollOffset(), 0);
  banner.OnTimer(CTickerBanner::kTimerId);
  QApplication::processEvents();
  EXPECT_EQ(banner.ScrollOffset(), 0);  // the new text started again from the left
  CTickerBanner fresh;
  fresh.Create(WS_CHILD, QRect(0, 0, 302, 22), nullptr, 108);
  fresh.ResetSurface();
  fresh.SetText("Titre venu du site");
  EXPECT_EQ(banner.Surface(), fresh.Surface());
}

}  // namespace
