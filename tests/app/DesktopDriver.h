#pragma once
// What a test reads of the X server beyond the program's WindowSystem (where
// a window is on the screen, what the window manager says of it), and the
// pointer and keys it drives with xdotool, as a user would.

#include <xcb/xcb.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/DialogTemplate.h"
#include "platform/windows/WindowSystem.h"

// One picture of a window's _NET_WM_ICON: its size and its ARGB pixels, row by row.
struct WindowIcon {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;
};

struct ScreenBox {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Where control `id` of a window laid out by `dialog` lies on the screen,
// the window's inside being `window`: dialog units to pixels by the window's
// own size, which the template sets. None when the template has no such control.
std::optional<ScreenBox> ControlBox(const ScreenBox& window, const DialogTemplate& dialog, int id);

class DesktopReader {
 public:
  // Connects to $DISPLAY.
  DesktopReader();
  ~DesktopReader();
  DesktopReader(const DesktopReader&) = delete;
  DesktopReader& operator=(const DesktopReader&) = delete;

  bool Connected() const;
  // The window's inside, in screen coordinates.
  ScreenBox Box(WindowHandle window);
  // The window manager's list of the windows it manages (its task bar's).
  bool Managed(WindowHandle window);
  // Whether _NET_WM_STATE names the state (for instance "_NET_WM_STATE_ABOVE").
  bool HasState(WindowHandle window, const std::string& state);
  // The windows outside the window manager's care (menus, tooltips), on top.
  std::vector<WindowHandle> PopupWindows();
  // Whether _NET_WM_WINDOW_TYPE names the type (for instance "_NET_WM_WINDOW_TYPE_TOOLTIP").
  bool HasType(WindowHandle window, const std::string& type);
  // The pictures of the window's icon, as the window manager reads them.
  std::vector<WindowIcon> Icons(WindowHandle window);
  // The windows the window manager manages (_NET_CLIENT_LIST); whether one
  // is mapped and viewable; whether the class part of its WM_CLASS is `name`.
  std::vector<WindowHandle> ManagedWindows();
  // The root's children and theirs: the clients in the frames of a window
  // manager that lists none (a compositor's), the frames too.
  std::vector<WindowHandle> FramedWindows();
  // A window's children, bottom first; the root's for kNoWindow.
  std::vector<WindowHandle> Children(WindowHandle window);
  bool Viewable(WindowHandle window);
  bool ClassIs(WindowHandle window, const std::string& name);
  // A window manager names itself on the root window (_NET_SUPPORTING_WM_CHECK).
  bool SupportingWindowManager();

 private:
  xcb_atom_t Atom(const std::string& name);
  std::vector<uint32_t> Property(WindowHandle window, const std::string& name, xcb_atom_t type,
                                 uint32_t longest = 4096);
  // Whether an atom list property of the window holds the value's atom.
  bool Names(WindowHandle window, const std::string& property, const std::string& value);

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = XCB_WINDOW_NONE;
};

// The pointer: a click (or `count` clicks in quick succession) of a button
// at a screen position.
bool ClickAt(int x, int y, int button = 1, int count = 1);
// The same click through XTEST alone, from a connection of its own to
// $DISPLAY. xdotool's move warps the pointer, which kills Debian 12's
// Xwayland while the compositor's pointer is over none of its windows.
bool ClickByXTest(int x, int y);
bool MovePointerByXTest(int x, int y);
// Keys by their X names ("Return", "Tab", "o"), pressed one after the other.
bool PressKeys(const std::vector<std::string>& keys);
