#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "platform/ui/ServerStrip.h"

namespace {

// The server takes RGB32 rows as they are: 32 bits a pixel, red in bits
// 16-23, little-endian. Anything else would need converting per upload.
bool TakesRgb32As(xcb_connection_t* c, xcb_visualid_t visual, uint8_t depth) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || (depth != 24 && depth != 32)) {
    return false;
  }
  bool fourBytes = false;
  for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
    if (f.data->depth == depth) fourBytes = f.data->bits_per_pixel == 32;
  }
  for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s)) {
    for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d)) {
      for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
        if (v.data->visual_id == visual) {
          return fourBytes && v.data->red_mask == 0xff0000 && v.data->green_mask == 0xff00 &&
                 v.data->blue_mask == 0xff;
        }
      }
    }
  }
  return false;
}

// The X window of a top-level widget as it is now, 0 before it is made. The
// widget's own id keeps the first window's after a change of flags has
// replaced it; the QWindow's follows.
xcb_window_t NativeWindowOf(const QWidget* top) {
  const QWindow* window = top->windowHandle();
  return window != nullptr && window->handle() != nullptr ? static_cast<xcb_window_t>(window->winId()) : 0;
}

class X11ServerStrip : public ServerStrip {
 public:
  X11ServerStrip(xcb_connection_t* c, QWidget* widget, const QRect& area) : c_(c), widget_(widget), area_(area) {}

  ~X11ServerStrip() override {
    if (qGuiApp == nullptr) return;
    if (pixmap_ != 0) xcb_free_pixmap(c_, pixmap_);
    if (gc_ != 0) xcb_free_gc(c_, gc_);
    // A window whose parent went is gone with it already.
    if (window_ != 0 && top_ && NativeWindowOf(top_) == parent_) xcb_destroy_window(c_, window_);
    xcb_flush(c_);
  }

  void Load(const QImage& image) override {
    image_ = image.convertToFormat(QImage::Format_RGB32);
    if (pixmap_ != 0) xcb_free_pixmap(c_, pixmap_);
    pixmap_ = 0;
  }

  bool Show(int x) override {
    if (!widget_ || !widget_->isVisible()) {
      Hide();
      return false;
    }
    if (image_.isNull() || !Place() || !Upload()) {
      return false;
    }
    if (!mapped_) {
      xcb_map_window(c_, window_);
      mapped_ = true;
    }
    xcb_copy_area(c_, pixmap_, window_, gc_, static_cast<int16_t>(x), 0, 0, 0, static_cast<uint16_t>(area_.width()),
                  static_cast<uint16_t>(area_.height()));
    xcb_flush(c_);
    return true;
  }

  void Hide() override {
    if (window_ != 0 && mapped_) {
      xcb_unmap_window(c_, window_);
      xcb_flush(c_);
    }
    mapped_ = false;
  }

 private:
  // Our window over the area, made again when the top-level window is (a
  // change of its flags makes Qt replace it, and ours goes with it).
  bool Place() {
    QWidget* top = widget_->window();
    const xcb_window_t parent = NativeWindowOf(top);
    if (parent == 0 || unusable_) return false;
    const QPoint at = widget_->mapTo(top, area_.topLeft());
    if (parent == parent_) {
      if (at != at_) {
        const uint32_t position[] = {static_cast<uint32_t>(at.x()), static_cast<uint32_t>(at.y())};
        xcb_configure_window(c_, window_, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, position);
        at_ = at;
      }
      return true;
    }
    if (!Suits(parent)) {
      unusable_ = true;
      return false;
    }
    top_ = top;
    parent_ = parent;
    at_ = at;
    mapped_ = false;
    window_ = xcb_generate_id(c_);
    // No background and no events: what shows is only ever our copy, and a
    // click falls through to the window beneath, as on the widget.
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, parent, static_cast<int16_t>(at.x()),
                      static_cast<int16_t>(at.y()), static_cast<uint16_t>(area_.width()),
                      static_cast<uint16_t>(area_.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      0, nullptr);
    if (gc_ == 0) {
      gc_ = xcb_generate_id(c_);
      // No exposure events back for each copy.
      const uint32_t noExposures = 0;
      xcb_create_gc(c_, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    }
    return true;
  }

  // One look at the parent's depth and visual, when it is first met.
  bool Suits(xcb_window_t parent) {
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, parent), nullptr);
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, parent), nullptr);
    const bool suits = geometry != nullptr && attributes != nullptr &&
                       (depth_ == 0 || depth_ == geometry->depth) &&
                       TakesRgb32As(c_, attributes->visual, geometry->depth);
    if (suits) depth_ = geometry->depth;
    free(geometry);
    free(attributes);
    return suits;
  }

  // The image into a pixmap of the server's, in requests of whole rows that
  // each stay under the server's request size.
  bool Upload() {
    if (pixmap_ != 0) return true;
    const auto stride = static_cast<uint32_t>(image_.bytesPerLine());
    const uint32_t room = xcb_get_maximum_request_length(c_) * 4 - 64;
    if (stride > room || image_.height() < area_.height()) return false;
    pixmap_ = xcb_generate_id(c_);
    xcb_create_pixmap(c_, depth_, pixmap_, window_, static_cast<uint16_t>(image_.width()),
                      static_cast<uint16_t>(image_.height()));
    const int rowsPerRequest = static_cast<int>(room / stride);
    for (int y = 0; y < image_.height(); y += rowsPerRequest) {
      const int rows = std::min(rowsPerRequest, image_.height() - y);
      xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap_, gc_, static_cast<uint16_t>(image_.width()),
                    static_cast<uint16_t>(rows), 0, static_cast<int16_t>(y), 0, depth_,
                    static_cast<uint32_t>(rows) * stride, image_.constScanLine(y));
    }
    return true;
  }

  xcb_connection_t* c_;
  QPointer<QWidget> widget_;
  QRect area_;
  QImage image_;
  QPointer<QWidget> top_;
  xcb_window_t parent_ = 0;
  xcb_window_t window_ = 0;
  xcb_pixmap_t pixmap_ = 0;
  xcb_gcontext_t gc_ = 0;
  uint8_t depth_ = 0;
  QPoint at_;
  bool mapped_ = false;
  bool unusable_ = false;
};

}  // namespace

std::unique_ptr<ServerStrip> OpenServerStrip(QWidget* widget, const QRect& area) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (x11 == nullptr || x11->connection() == nullptr || widget->devicePixelRatioF() != 1.0 || area.isEmpty()) {
    return nullptr;
  }
  return std::make_unique<X11ServerStrip>(x11->connection(), widget, area);
}
