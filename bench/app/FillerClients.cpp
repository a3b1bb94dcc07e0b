// orvandile-fillers N: N windows of other programs on the desktop, each a
// top-level client that the window manager frames, each with a tree of
// child windows as a toolkit's window has, then idle until the connection
// ends. The idle benchmark fills a desktop with them.

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kChildren = 16;       // a toolkit window's widgets
constexpr int kGrandchildren = 4;  // and theirs

void SetText(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, const std::string& text) {
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, XCB_ATOM_STRING, 8,
                      static_cast<uint32_t>(text.size()), text.data());
}

xcb_window_t Make(xcb_connection_t* connection, xcb_window_t parent, xcb_screen_t* screen, int16_t x, int16_t y,
                  uint16_t width, uint16_t height) {
  const xcb_window_t window = xcb_generate_id(connection);
  const uint32_t background = screen->white_pixel;
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, parent, x, y, width, height, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, &background);
  return window;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 0;
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) return 1;
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const std::string className("filler\0Filler\0", 14);
  for (int i = 0; i < count; ++i) {
    const auto x = static_cast<int16_t>((i * 37) % 800), y = static_cast<int16_t>((i * 23) % 600);
    const xcb_window_t window = Make(connection, screen->root, screen, x, y, 200, 120);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(className.size()), className.data());
    SetText(connection, window, XCB_ATOM_WM_NAME, "Filler " + std::to_string(i));
    for (int c = 0; c < kChildren; ++c) {
      const xcb_window_t child = Make(connection, window, screen, static_cast<int16_t>(c * 12), 0, 10, 100);
      for (int g = 0; g < kGrandchildren; ++g) {
        xcb_map_window(connection, Make(connection, child, screen, 0, static_cast<int16_t>(g * 25), 10, 20));
      }
      xcb_map_window(connection, child);
    }
    xcb_map_window(connection, window);
  }
  xcb_flush(connection);
  // Say when every window is made, then wait as an idle program does.
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  std::fputs("ready\n", stdout);
  std::fflush(stdout);
  while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) std::free(event);
  xcb_disconnect(connection);
  return 0;
}
