#include "tests/support/PrivateXServer.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <thread>

namespace {

// Xvfb writes the number of the display it took, then a line break, here.
constexpr int kDisplayDescriptor = 3;
constexpr std::chrono::seconds kStartTimeout{20};

// Whether a window manager takes in a window mapped on $DISPLAY. Openbox
// drops the windows mapped while it starts up, so it is ready once it has
// taken one in; a probe lost that way is followed by another.
bool WindowManagerTakesWindowsIn() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    return false;
  }
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const char name[] = "WM_STATE";
  xcb_intern_atom_reply_t* wmState = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(sizeof name - 1), name),
      nullptr);
  bool managed = false;
  for (int probe = 0; wmState && probe < 20 && !managed; ++probe) {
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_map_window(connection, window);
    for (int look = 0; look < 10 && !managed; ++look) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      xcb_get_property_reply_t* state = xcb_get_property_reply(
          connection, xcb_get_property(connection, 0, window, wmState->atom, XCB_ATOM_ANY, 0, 0),
          nullptr);
      managed = state && state->type != XCB_ATOM_NONE;
      std::free(state);
    }
    xcb_destroy_window(connection, window);
  }
  std::free(wmState);
  xcb_disconnect(connection);
  return managed;
}

// Whether a program owns the notification area of screen 0.
bool TrayHostOwnsTheArea() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  bool owned = false;
  const char name[] = "_NET_SYSTEM_TRAY_S0";
  xcb_intern_atom_reply_t* atom = xcb_connection_has_error(connection)
                                      ? nullptr
                                      : xcb_intern_atom_reply(
                                            connection,
                                            xcb_intern_atom(connection, 0, static_cast<uint16_t>(sizeof name - 1), name),
                                            nullptr);
  if (atom) {
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
    owned = owner && owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
  }
  std::free(atom);
  xcb_disconnect(connection);
  return owned;
}

}  // namespace

std::string WindowManagerAsked() {
  const char* manager = std::getenv("ORV_WINDOW_MANAGER");
  return manager ? manager : "";
}

PrivateXServer::~PrivateXServer() { StopServer(); }

void PrivateXServer::StopServer() {
  trayHost_.Stop();
  windowManager_.Stop();
  if (!server_.running()) return;
  server_.Stop();
  if (displayBefore_) {
    setenv("DISPLAY", displayBefore_->c_str(), 1);
  } else {
    unsetenv("DISPLAY");
  }
}

bool PrivateXServer::Ensure(std::string* why) {
  if (server_.running()) return true;
  const char* display = std::getenv("DISPLAY");
  if (display && *display) {
    if (!options_.ownServer) return true;
    displayBefore_ = display;
  }
  ChildOptions options;
  options.pipeDescriptor = kDisplayDescriptor;
  options.quiet = true;
  std::string failure;
  if (!server_.Start({"Xvfb", "-displayfd", std::to_string(kDisplayDescriptor), "-screen", "0",
                      options_.screen, "-nolisten", "tcp", "-noreset"},
                     options, &failure)) {
    if (why) *why = "Xvfb could not be started: " + failure;
    return false;
  }
  const std::optional<std::string> number = server_.ReadUntil("\n", kStartTimeout);
  if (!number || *number == "\n") {
    server_.Stop();
    if (why) *why = "Xvfb did not start";
    return false;
  }
  setenv("DISPLAY", (":" + number->substr(0, number->find('\n'))).c_str(), 1);
  if ((options_.windowManager.empty() || StartWindowManager(why)) && (!options_.trayHost || StartTrayHost(why))) {
    return true;
  }
  StopServer();
  return false;
}

bool PrivateXServer::StartWindowManager(std::string* why) {
  if (options_.windowManager != "openbox") {
    if (why) *why = "unknown window manager " + options_.windowManager;
    return false;
  }
  ChildOptions options;
  options.quiet = true;
  std::string failure;
  // The package's own configuration: the user's would change what the tests see.
  if (!windowManager_.Start({"openbox", "--sm-disable", "--config-file", "/etc/xdg/openbox/rc.xml"},
                            options, &failure)) {
    if (why) *why = "openbox could not be started: " + failure;
    return false;
  }
  if (WindowManagerTakesWindowsIn()) return true;
  windowManager_.Stop();
  if (why) *why = "openbox did not start";
  return false;
}

bool PrivateXServer::StartTrayHost(std::string* why) {
  ChildOptions options;
  options.quiet = true;
  std::string failure;
  if (!trayHost_.Start({"trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "120",
                        "--heighttype", "pixel", "--height", "24"},
                       options, &failure)) {
    if (why) *why = "trayer could not be started: " + failure;
    return false;
  }
  for (int look = 0; look < 200; ++look) {
    if (TrayHostOwnsTheArea()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  trayHost_.Stop();
  if (why) *why = "trayer did not take the notification area";
  return false;
}

PrivateXServer& PrivateXServer::Shared() {
  static PrivateXServer server;
  return server;
}
