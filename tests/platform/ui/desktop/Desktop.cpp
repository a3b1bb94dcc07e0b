#include "tests/platform/ui/desktop/Desktop.h"

#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <QCoreApplication>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "tests/support/Command.h"
#include "tests/support/PrivateXServer.h"
#include "tests/support/WaitFor.h"

namespace {

constexpr std::chrono::seconds kWindowManagerStart{20};

template <typename T>
std::unique_ptr<T, decltype(&std::free)> Owned(T* reply) {
  return {reply, &std::free};
}

xcb_atom_t Intern(xcb_connection_t* c, const char* name) {
  auto reply = Owned(xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The window manager names its check window on the root.
bool WindowManagerRuns(xcb_connection_t* c, xcb_window_t root) {
  auto reply = Owned(xcb_get_property_reply(
      c, xcb_get_property(c, 0, root, Intern(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 0, 1), nullptr));
  return reply && xcb_get_property_value_length(reply.get()) == 4;
}

bool Manages(xcb_connection_t* c, xcb_window_t root, xcb_window_t window) {
  auto reply = Owned(xcb_get_property_reply(
      c, xcb_get_property(c, 0, root, Intern(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 0, 1024), nullptr));
  if (!reply) return false;
  const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
  const int count = xcb_get_property_value_length(reply.get()) / 4;
  for (int i = 0; i < count; ++i) {
    if (windows[i] == window) return true;
  }
  return false;
}

// Openbox drops windows mapped while it starts up: it is ready once it has
// taken a probe window in.
bool ProbeWindowManager(xcb_connection_t* c, xcb_screen_t* screen) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    const xcb_window_t probe = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    xcb_map_window(c, probe);
    xcb_flush(c);
    const bool taken = WaitFor([&] { return Manages(c, screen->root, probe); }, std::chrono::milliseconds(500));
    xcb_destroy_window(c, probe);
    xcb_flush(c);
    if (taken) return true;
  }
  return false;
}

bool EnsureWindowManager(std::string* why) {
  static ChildProgram windowManager;
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    *why = "no X server answers";
    xcb_disconnect(c);
    return false;
  }
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  bool ready = WindowManagerRuns(c, screen->root);
  if (!ready) {
    ChildOptions options;
    options.quiet = true;
    // A configuration of its own: a user's would change what the tests see.
    ready = windowManager.Start({"openbox", "--sm-disable", "--config-file", "/etc/xdg/openbox/rc.xml"}, options,
                                why) &&
            WaitFor([&] { return WindowManagerRuns(c, screen->root); }, kWindowManagerStart) &&
            ProbeWindowManager(c, screen);
    if (!ready && why->empty()) *why = "openbox did not start";
  }
  xcb_disconnect(c);
  return ready;
}

}  // namespace

bool Desktop::Start(std::string* why) {
  if (!PrivateXServer::Shared().Ensure(why) || !EnsureWindowManager(why)) return false;
  qputenv("QT_QPA_PLATFORM", "xcb");
  return true;
}

Desktop& Desktop::Input() {
  static Desktop desktop;
  return desktop;
}

Desktop::Desktop() : connection_(xcb_connect(nullptr, nullptr)) {
  root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
}

xcb_atom_t Desktop::Atom(const char* name) { return Intern(connection_, name); }

xcb_keycode_t Desktop::Keycode(xcb_keysym_t key) {
  xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection_);
  xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, key);
  const xcb_keycode_t code = codes ? codes[0] : 0;
  std::free(codes);
  xcb_key_symbols_free(symbols);
  return code;
}

void Desktop::Fake(uint8_t type, uint8_t detail, int x, int y) {
  xcb_test_fake_input(connection_, type, detail, XCB_CURRENT_TIME, type == XCB_MOTION_NOTIFY ? root_ : XCB_NONE,
                      static_cast<int16_t>(x), static_cast<int16_t>(y), 0);
  xcb_flush(connection_);
  // Each event its own moment, as a hand gives them.
  SettleFor(std::chrono::milliseconds(15));
}

void Desktop::Key(xcb_keysym_t key, std::initializer_list<xcb_keysym_t> held) {
  for (xcb_keysym_t modifier : held) Fake(XCB_KEY_PRESS, Keycode(modifier));
  Fake(XCB_KEY_PRESS, Keycode(key));
  Fake(XCB_KEY_RELEASE, Keycode(key));
  for (auto modifier = std::rbegin(held); modifier != std::rend(held); ++modifier) {
    Fake(XCB_KEY_RELEASE, Keycode(*modifier));
  }
  SettleFor(std::chrono::milliseconds(50));
}

void Desktop::Type(const std::string& text) {
  for (const char c : text) {
    // The keysyms of ASCII are their codes; capitals are shifted.
    if (c >= 'A' && c <= 'Z') {
      Key(static_cast<xcb_keysym_t>(c - 'A' + 'a'), {0xffe1 /* Shift_L */});
    } else {
      Key(static_cast<xcb_keysym_t>(static_cast<unsigned char>(c)));
    }
  }
}

void Desktop::Click(QPoint global, int button) {
  Fake(XCB_MOTION_NOTIFY, 0, global.x(), global.y());
  Fake(XCB_BUTTON_PRESS, static_cast<uint8_t>(button));
  Fake(XCB_BUTTON_RELEASE, static_cast<uint8_t>(button));
  SettleFor(std::chrono::milliseconds(50));
}

void Desktop::Click(const QWidget* widget, int button) { ClickAt(widget, widget->rect().center(), button); }

void Desktop::ClickAt(const QWidget* widget, QPoint local, int button) { Click(widget->mapToGlobal(local), button); }

void Desktop::SendClientMessage(xcb_window_t to, xcb_window_t about, xcb_atom_t type, uint32_t first,
                                uint32_t mask) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = about;
  message.type = type;
  message.data.data32[0] = first;
  message.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(connection_, 0, to, mask, reinterpret_cast<const char*>(&message));
  xcb_flush(connection_);
  SettleFor(std::chrono::milliseconds(100));
}

void Desktop::AskToClose(const QWidget* window) {
  const auto id = static_cast<xcb_window_t>(window->winId());
  SendClientMessage(id, id, Atom("WM_PROTOCOLS"), Atom("WM_DELETE_WINDOW"), XCB_EVENT_MASK_NO_EVENT);
}

void Desktop::AskToMinimize(const QWidget* window) {
  constexpr uint32_t kIconicState = 3;
  SendClientMessage(root_, static_cast<xcb_window_t>(window->winId()), Atom("WM_CHANGE_STATE"), kIconicState,
                    XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY);
}

QSize Desktop::ServerSize(const QWidget* window) {
  auto reply = Owned(xcb_get_geometry_reply(
      connection_, xcb_get_geometry(connection_, static_cast<xcb_window_t>(window->winId())), nullptr));
  return reply ? QSize(reply->width, reply->height) : QSize();
}
