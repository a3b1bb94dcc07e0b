#include "testbed/aolsim/XWindows.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

XWindows::XWindows(xcb_connection_t* connection, xcb_screen_t* screen)
    : connection_(connection), screen_(screen) {
  atoms_.utf8String = Intern("UTF8_STRING");
  atoms_.netWmName = Intern("_NET_WM_NAME");
  atoms_.netWmPid = Intern("_NET_WM_PID");
  atoms_.wmProtocols = Intern("WM_PROTOCOLS");
  atoms_.wmDeleteWindow = Intern("WM_DELETE_WINDOW");
  atoms_.netWmPing = Intern("_NET_WM_PING");
}

bool XWindows::AnswerPing(const xcb_client_message_event_t& message) {
  if (message.type != atoms_.wmProtocols || message.data.data32[0] != atoms_.netWmPing) return false;
  xcb_client_message_event_t answer = message;
  answer.response_type = XCB_CLIENT_MESSAGE;
  answer.window = screen_->root;
  char buffer[32] = {};
  std::memcpy(buffer, &answer, sizeof answer);
  xcb_send_event(connection_, 0, screen_->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT, buffer);
  xcb_flush(connection_);
  return true;
}

xcb_atom_t XWindows::Intern(const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name),
      nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

xcb_window_t XWindows::Create(xcb_window_t parent, const std::string& className,
                              const std::string& caption, int x, int y, int width, int height) {
  const xcb_window_t window = xcb_generate_id(connection_);
  const uint32_t values[] = {screen_->white_pixel,
                             XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, parent, static_cast<int16_t>(x),
                    static_cast<int16_t>(y), static_cast<uint16_t>(width),
                    static_cast<uint16_t>(height), 1, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen_->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
  // WM_CLASS is "instance\0class\0".
  std::string wmClass = "aolsim";
  wmClass.push_back('\0');
  wmClass += className;
  wmClass.push_back('\0');
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS,
                      XCB_ATOM_STRING, 8, static_cast<uint32_t>(wmClass.size()), wmClass.data());
  if (!caption.empty()) {
    for (xcb_atom_t name : {atoms_.netWmName, static_cast<xcb_atom_t>(XCB_ATOM_WM_NAME)}) {
      xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, name, atoms_.utf8String, 8,
                          static_cast<uint32_t>(caption.size()), caption.data());
    }
  }
  if (parent == screen_->root) {
    const auto pid = static_cast<uint32_t>(getpid());
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atoms_.netWmPid,
                        XCB_ATOM_CARDINAL, 32, 1, &pid);
    const xcb_atom_t protocols[] = {atoms_.wmDeleteWindow, atoms_.netWmPing};
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, atoms_.wmProtocols,
                        XCB_ATOM_ATOM, 32, 2, protocols);
  }
  xcb_map_window(connection_, window);
  Sync();
  return window;
}

void XWindows::Destroy(xcb_window_t window) {
  if (window == XCB_WINDOW_NONE) return;
  xcb_destroy_window(connection_, window);
  Sync();
}

// The server has done all requests so far: what the log says next is
// already true for every other program.
void XWindows::Sync() {
  std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}
