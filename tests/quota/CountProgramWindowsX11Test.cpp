// The second-copy check against real windows of an X server (Xvfb).
#include "quota/CountProgramWindows.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/windows/X11WindowSystem.h"
#include "tests/support/PrivateXServer.h"

namespace {

// A top-level window of our own with a UTF-8 caption.
class CaptionedWindow {
 public:
  CaptionedWindow(xcb_connection_t* connection, const std::string& caption)
      : connection_(connection) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    window_ = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 100, 50, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window_, Atom("_NET_WM_NAME"),
                        Atom("UTF8_STRING"), 8, static_cast<uint32_t>(caption.size()),
                        caption.data());
    static constexpr char kClass[] = "orvandile\0Orvandile";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_CLASS,
                        XCB_ATOM_STRING, 8, sizeof kClass, kClass);
    xcb_map_window(connection, window_);
    xcb_aux_sync();
  }
  ~CaptionedWindow() {
    xcb_destroy_window(connection_, window_);
    xcb_flush(connection_);
  }
  CaptionedWindow(const CaptionedWindow&) = delete;
  CaptionedWindow& operator=(const CaptionedWindow&) = delete;

 private:
  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
  }
  // A round trip, so that the server has done all of the above.
  void xcb_aux_sync() { std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr)); }

  xcb_connection_t* connection_;
  xcb_window_t window_ = 0;
};

TEST(CountProgramWindowsX11, SecondCopyIsSeenThroughTheXServer) {
  PrivateXServer server;
  std::string error;
  ASSERT_TRUE(server.Ensure(&error)) << error;
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  ASSERT_EQ(xcb_connection_has_error(connection), 0) << "no X server on DISPLAY";
  std::unique_ptr<WindowSystem> windows = OpenX11WindowSystem("", &error);
  ASSERT_TRUE(windows) << error;
  {
    CaptionedWindow ours(connection, "Orvandile 1.8 — câble");
    ProgramWindowCounter alone(*windows);
    EXPECT_FALSE(alone.CountProgramWindows());
    CaptionedWindow other(connection, "Orvandile 1.8");
    ProgramWindowCounter twice(*windows);
    EXPECT_TRUE(twice.CountProgramWindows());
  }
  xcb_disconnect(connection);
}

}  // namespace
