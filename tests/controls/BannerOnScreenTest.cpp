// The banner as the X server shows it while it scrolls: what is on the
// screen is the surface the banner drew, whether the server copies it from
// the band it holds or Qt paints it (a text too long to keep drawn), and
// after a text takes the place of another.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <memory>
#include <string>

#include "controls/TickerBanner.h"
#include "tests/support/Settle.h"

namespace {

class BannerOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_ = xcb_connect(nullptr, nullptr);
    top.resize(400, 60);
    parent.Attach(&top);
    banner.Create(WS_CHILD | WS_VISIBLE, QRect(10, 20, 302, 22), &parent, 108);
    banner.ResetSurface();
    top.show();
    ASSERT_TRUE(Settle([&] { return top.windowHandle() && top.windowHandle()->isExposed(); }));
  }
  void TearDown() override { xcb_disconnect(screen_); }

  // The banner's face inside its edge, as the server shows it.
  QImage OnScreen() {
    const QWidget* face = banner.GetSafeWidget();
    const QPoint at = face->mapTo(&top, face->contentsRect().topLeft());
    const QSize size = face->contentsRect().size();
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(screen_,
                            xcb_get_image(screen_, XCB_IMAGE_FORMAT_Z_PIXMAP,
                                          static_cast<xcb_drawable_t>(top.windowHandle()->winId()),
                                          static_cast<int16_t>(at.x()), static_cast<int16_t>(at.y()),
                                          static_cast<uint16_t>(size.width()), static_cast<uint16_t>(size.height()),
                                          ~0u),
                            nullptr),
        &std::free);
    if (!reply || xcb_get_image_data_length(reply.get()) < size.width() * size.height() * 4) return {};
    return QImage(xcb_get_image_data(reply.get()), size.width(), size.height(), size.width() * 4,
                  QImage::Format_RGB32)
        .copy();
  }

  // The ticks stop while the server is asked: the surface stays what it shows.
  bool ShowsItsSurface() {
    return Settle([&] {
      const QImage shown = OnScreen();
      return !shown.isNull() && shown == banner.Surface();
    });
  }

  xcb_connection_t* screen_ = nullptr;
  QWidget top;
  CWnd parent;
  CTickerBanner banner;
};

TEST_F(BannerOnScreen, TheScreenShowsTheSurfaceAtEachStep) {
  const struct {
    const char* what;
    std::string text;
  } texts[] = {
      {"a text kept drawn", "Pour toutes vos questions : support@kovra.com ...   "},
      {"a text too long to keep drawn", std::string(8000, 'W')},
      {"a short text after the long one", "mail:support@kovra.com"},
  };
  for (const auto& t : texts) {
    banner.SetText(t.text);
    for (const int ticks : {0, 1, 7, 40}) {
      for (int i = 0; i < ticks; ++i) banner.OnTimer(CTickerBanner::kTimerId);
      EXPECT_TRUE(ShowsItsSurface()) << t.what << ", after " << ticks << " more ticks";
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) {
    return RUN_ALL_TESTS();  // listing needs no display
  }
  // On the X server that the test runs under, not offscreen.
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
