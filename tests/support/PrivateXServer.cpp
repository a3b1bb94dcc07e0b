#include "tests/support/PrivateXServer.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include "tests/support/WaitFor.h"

namespace {

// Xvfb writes the number of the display it took, then a line break, here.
constexpr int kDisplayDescriptor = 3;
constexpr std::chrono::seconds kStartTimeout{20};

// True when the X server names a window under the root's property, or an
// owner of the selection (either given by atom name).
bool RootKnows(const char* property, const char* selection) {
  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
  bool known = false;
  if (xcb_connection_has_error(connection) == 0) {
    const char* name = property ? property : selection;
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
    if (atom && screens.data) {
      if (property) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, screens.data->root, atom->atom, XCB_ATOM_WINDOW, 0, 1),
            nullptr);
        known = reply && xcb_get_property_value_length(reply) == 4;
        free(reply);
      } else {
        xcb_get_selection_owner_reply_t* reply =
            xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
        known = reply && reply->owner != XCB_WINDOW_NONE;
        free(reply);
      }
    }
    free(atom);
  }
  xcb_disconnect(connection);
  return known;
}

}  // namespace

PrivateXServer::~PrivateXServer() {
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
  const bool desktop = options_.windowManager || options_.trayHost;
  const char* display = std::getenv("DISPLAY");
  if (display && *display) {
    if (!desktop) return true;
    displayBefore_ = display;
  }
  return StartServer(why) && StartDesktop(why);
}

bool PrivateXServer::StartServer(std::string* why) {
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
  return true;
}

bool PrivateXServer::StartDesktop(std::string* why) {
  ChildOptions options;
  options.quiet = true;
  std::string failure;
  if (options_.windowManager) {
    if (!windowManager_.Start({"openbox", "--sm-disable"}, options, &failure) ||
        !WaitFor([] { return RootKnows("_NET_SUPPORTING_WM_CHECK", nullptr); }, kStartTimeout)) {
      if (why) *why = "the window manager did not start " + failure;
      return false;
    }
  }
  if (options_.trayHost) {
    if (!trayHost_.Start({"trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "120",
                          "--heighttype", "pixel", "--height", "24", "--SetDockType", "true"},
                         options, &failure) ||
        !WaitFor([] { return RootKnows(nullptr, "_NET_SYSTEM_TRAY_S0"); }, kStartTimeout)) {
      if (why) *why = "the notification area's host did not start " + failure;
      return false;
    }
  }
  return true;
}

PrivateXServer& PrivateXServer::Shared() {
  static PrivateXServer server;
  return server;
}
