#include "tests/app/DesktopDriver.h"

#include <xcb/xtest.h>

#include <cstdlib>
#include <memory>

#include "tests/support/Command.h"

DesktopReader::DesktopReader() {
  int screenNumber = 0;
  connection_ = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(connection_)) return;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
  if (screens.data) root_ = screens.data->root;
}

DesktopReader::~DesktopReader() {
  if (connection_) xcb_disconnect(connection_);
}

bool DesktopReader::Connected() const { return connection_ && !xcb_connection_has_error(connection_) && root_; }

xcb_atom_t DesktopReader::Atom(const std::string& name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  free(reply);
  return atom;
}

std::vector<uint32_t> DesktopReader::Property(WindowHandle window, const std::string& name, xcb_atom_t type,
                                              uint32_t longest) {
  std::vector<uint32_t> values;
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection_, xcb_get_property(connection_, 0, window, Atom(name), type, 0, longest), nullptr);
  if (reply && reply->format == 32) {
    const auto* data = static_cast<const uint32_t*>(xcb_get_property_value(reply));
    values.assign(data, data + xcb_get_property_value_length(reply) / 4);
  }
  free(reply);
  return values;
}

ScreenBox DesktopReader::Box(WindowHandle window) {
  ScreenBox box;
  xcb_get_geometry_reply_t* geometry =
      xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
  xcb_translate_coordinates_reply_t* origin = xcb_translate_coordinates_reply(
      connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr);
  if (geometry && origin) box = ScreenBox{origin->dst_x, origin->dst_y, geometry->width, geometry->height};
  free(geometry);
  free(origin);
  return box;
}

bool DesktopReader::Managed(WindowHandle window) {
  for (uint32_t managed : ManagedWindows()) {
    if (managed == window) return true;
  }
  return false;
}

bool DesktopReader::Names(WindowHandle window, const std::string& property, const std::string& value) {
  const xcb_atom_t wanted = Atom(value);
  for (uint32_t atom : Property(window, property, XCB_ATOM_ATOM)) {
    if (atom == wanted) return true;
  }
  return false;
}

bool DesktopReader::HasState(WindowHandle window, const std::string& state) {
  return Names(window, "_NET_WM_STATE", state);
}

bool DesktopReader::HasType(WindowHandle window, const std::string& type) {
  return Names(window, "_NET_WM_WINDOW_TYPE", type);
}

std::vector<WindowIcon> DesktopReader::Icons(WindowHandle window) {
  const std::vector<uint32_t> data = Property(window, "_NET_WM_ICON", XCB_ATOM_CARDINAL, 1 << 20);
  std::vector<WindowIcon> icons;
  for (std::size_t at = 0; at + 2 <= data.size();) {
    WindowIcon icon{static_cast<int>(data[at]), static_cast<int>(data[at + 1]), {}};
    const std::size_t pixels = static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height);
    at += 2;
    if (pixels == 0 || at + pixels > data.size()) break;
    icon.argb.assign(data.begin() + static_cast<std::ptrdiff_t>(at), data.begin() + static_cast<std::ptrdiff_t>(at + pixels));
    at += pixels;
    icons.push_back(std::move(icon));
  }
  return icons;
}

std::vector<WindowHandle> DesktopReader::PopupWindows() {
  std::vector<WindowHandle> popups;
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr);
  if (!tree) return popups;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, children[i]), nullptr);
    if (attributes && attributes->override_redirect) popups.push_back(children[i]);
    free(attributes);
  }
  free(tree);
  return popups;
}

std::vector<WindowHandle> DesktopReader::ManagedWindows() {
  return Property(root_, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW);
}

std::vector<WindowHandle> DesktopReader::Children(WindowHandle window) {
  std::vector<WindowHandle> found;
  const xcb_window_t parent = window == kNoWindow ? root_ : static_cast<xcb_window_t>(window);
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, parent), nullptr);
  if (!tree) return found;
  const xcb_window_t* child = xcb_query_tree_children(tree);
  found.assign(child, child + xcb_query_tree_children_length(tree));
  free(tree);
  return found;
}

std::vector<WindowHandle> DesktopReader::FramedWindows() {
  std::vector<WindowHandle> windows;
  for (WindowHandle frame : Children(kNoWindow)) {
    windows.push_back(frame);
    for (WindowHandle client : Children(frame)) windows.push_back(client);
  }
  return windows;
}

bool DesktopReader::Viewable(WindowHandle window) {
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr);
  const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
  free(attributes);
  return viewable;
}

bool DesktopReader::ClassIs(WindowHandle window, const std::string& name) {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection_, xcb_get_property(connection_, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256), nullptr);
  std::string value;
  if (reply && reply->format == 8) {
    value.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                 static_cast<std::size_t>(xcb_get_property_value_length(reply)));
  }
  free(reply);
  // "instance\0class\0"
  const std::size_t split = value.find('\0');
  if (split == std::string::npos) return false;
  std::string className = value.substr(split + 1);
  if (const std::size_t end = className.find('\0'); end != std::string::npos) className.resize(end);
  return className == name;
}

bool DesktopReader::SupportingWindowManager() {
  return !Property(root_, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW).empty();
}

std::optional<ScreenBox> ControlBox(const ScreenBox& window, const DialogTemplate& dialog, int id) {
  for (const ControlTemplate& control : dialog.controls) {
    if (control.id != id) continue;
    const double perUnitX = static_cast<double>(window.width) / dialog.cx;
    const double perUnitY = static_cast<double>(window.height) / dialog.cy;
    return ScreenBox{window.x + static_cast<int>(control.rect.x * perUnitX),
                     window.y + static_cast<int>(control.rect.y * perUnitY),
                     static_cast<int>(control.rect.cx * perUnitX), static_cast<int>(control.rect.cy * perUnitY)};
  }
  return std::nullopt;
}

bool ClickAt(int x, int y, int button, int count) {
  // The X server takes the move before the clicks; a waiting move (--sync)
  // would wait for ever when the pointer is there already.
  return RunProgram({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "--repeat",
                     std::to_string(count), "--delay", "60", std::to_string(button)});
}

namespace {

bool PointerByXTest(int x, int y, bool click) {
  int screenNumber = 0;
  const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(xcb_connect(nullptr, &screenNumber),
                                                                                 &xcb_disconnect);
  if (xcb_connection_has_error(connection.get())) return false;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
  for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
  if (!screens.data) return false;
  xcb_test_fake_input(connection.get(), XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screens.data->root,
                      static_cast<int16_t>(x), static_cast<int16_t>(y), 0);
  if (click) {
    xcb_test_fake_input(connection.get(), XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(connection.get(), XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  }
  // A round trip: the server has taken them all before the connection goes.
  free(xcb_get_input_focus_reply(connection.get(), xcb_get_input_focus(connection.get()), nullptr));
  return !xcb_connection_has_error(connection.get());
}

}  // namespace

bool ClickByXTest(int x, int y) { return PointerByXTest(x, y, true); }

bool MovePointerByXTest(int x, int y) { return PointerByXTest(x, y, false); }

bool PressKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> argv = {"xdotool", "key", "--delay", "60"};
  argv.insert(argv.end(), keys.begin(), keys.end());
  return RunProgram(argv);
}
