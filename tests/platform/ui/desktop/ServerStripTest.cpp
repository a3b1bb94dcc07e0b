// The server's strip as the X server shows it: the columns asked for, again
// after the top-level window is made anew, clicks through to the widget
// beneath, and the widget's own painting back once the strip is hidden.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <memory>

#include "platform/ui/ServerStrip.h"
#include "tests/platform/ui/desktop/Desktop.h"

namespace {

constexpr QRgb kBeneath = 0x204060;

class Target : public QWidget {
 public:
  using QWidget::QWidget;
  int presses = 0;

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(kBeneath)); }
  void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// Every column its own colour.
QRgb ColumnColour(int x) { return qRgb(x % 256, (x / 256) * 40, 200); }

QImage Band(int width, int height) {
  QImage band(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) band.setPixel(x, y, ColumnColour(x));
  }
  return band;
}

class Strip : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_ = xcb_connect(nullptr, nullptr);
    top.resize(300, 80);
    target.setGeometry(20, 30, 120, 16);
    top.show();
    ASSERT_TRUE(Settle([&] { return top.windowHandle() && top.windowHandle()->isExposed(); }));
    strip = OpenServerStrip(&target, target.rect());
    ASSERT_NE(strip, nullptr);
  }
  void TearDown() override { xcb_disconnect(screen_); }

  // The target's pixels as the server shows them, windows above it included.
  QImage OnScreen() {
    const QPoint at = target.mapTo(&top, QPoint(0, 0));
    const int w = target.width();
    const int h = target.height();
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(screen_,
                            xcb_get_image(screen_, XCB_IMAGE_FORMAT_Z_PIXMAP, static_cast<xcb_drawable_t>(top.windowHandle()->winId()),
                                          static_cast<int16_t>(at.x()), static_cast<int16_t>(at.y()),
                                          static_cast<uint16_t>(w), static_cast<uint16_t>(h), ~0u),
                            nullptr),
        &std::free);
    if (!reply || xcb_get_image_data_length(reply.get()) < w * h * 4) return {};
    return QImage(xcb_get_image_data(reply.get()), w, h, w * 4, QImage::Format_RGB32).copy();
  }

  bool ShowsColumnsFromNow(int from) {
    const QImage shown = OnScreen();
    if (shown.isNull()) return false;
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x) {
        if ((shown.pixel(x, y) & 0xffffff) != (ColumnColour(from + x) & 0xffffff)) return false;
      }
    }
    return true;
  }
  bool ShowsColumnsFrom(int from) {
    return Settle([&] { return ShowsColumnsFromNow(from); });
  }

  bool ShowsBeneath() {
    return Settle([&] {
      const QImage shown = OnScreen();
      return !shown.isNull() && (shown.pixel(shown.width() / 2, shown.height() / 2) & 0xffffff) == kBeneath;
    });
  }

  xcb_connection_t* screen_ = nullptr;
  QWidget top;
  Target target{&top};
  std::unique_ptr<ServerStrip> strip;
};

TEST_F(Strip, ShowsTheColumnsAskedForAndHidesBackToTheWidget) {
  EXPECT_FALSE(strip->Show(0)) << "nothing loaded yet";
  strip->Load(Band(600, 16));
  for (const int from : {0, 1, 37, 255, 256, 480}) {
    ASSERT_TRUE(strip->Show(from));
    EXPECT_TRUE(ShowsColumnsFrom(from)) << "from column " << from;
  }
  strip->Hide();
  EXPECT_TRUE(ShowsBeneath());
  ASSERT_TRUE(strip->Show(9));
  EXPECT_TRUE(ShowsColumnsFrom(9));
}

// Qt replaces the native window when the flags change (always on top); the
// strip follows at the next frames (a copy onto a window not mapped yet is lost).
TEST_F(Strip, FollowsATopLevelWindowMadeAnew) {
  strip->Load(Band(600, 16));
  ASSERT_TRUE(strip->Show(3));
  ASSERT_TRUE(ShowsColumnsFrom(3));
  top.setWindowFlags(top.windowFlags() | Qt::WindowStaysOnTopHint);
  top.show();
  EXPECT_TRUE(Settle([&] { return strip->Show(4) && ShowsColumnsFromNow(4); }));
}

TEST_F(Strip, AClickFallsThroughToTheWidgetBeneath) {
  strip->Load(Band(600, 16));
  ASSERT_TRUE(strip->Show(0));
  ASSERT_TRUE(ShowsColumnsFrom(0));
  Desktop::Input().Click(&target);
  EXPECT_TRUE(Settle([&] { return target.presses == 1; }));
}

// A band shorter than the strip would leave rows unshown: it is refused.
TEST_F(Strip, RefusesABandShorterThanItself) {
  strip->Load(Band(600, 8));
  EXPECT_FALSE(strip->Show(0));
}

}  // namespace
