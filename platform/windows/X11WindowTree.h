#pragma once
// The windows of an X server as a user has them. A program's window is its
// client window: under a window manager it sits inside a frame and carries
// WM_STATE. A window we hid carries our mark instead, for as long as the
// manager has let go of it, so that it is still found, as hidden windows
// are elsewhere. Windows never shown, such as a toolkit's group leader, are
// not windows of the user's and are left out.

#include "platform/windows/X11Atoms.h"

#include <xcb/xcb.h>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <vector>

class X11WindowTree {
 public:
  X11WindowTree(xcb_connection_t* connection, xcb_window_t root, const X11Atoms& atoms)
      : connection_(connection), root_(root), atoms_(atoms) {}

  // Told the windows below the i-th child of the root that are about to be
  // read, so that the caller can ask for their changes first.
  using Reading = std::function<void(std::size_t child, const std::vector<xcb_window_t>& windows)>;

  // For each child of the root: the user's window it stands for (the client
  // inside a frame, or the child itself), XCB_WINDOW_NONE for none. Every
  // child's windows are read together, one round trip a level of the tree.
  std::vector<xcb_window_t> TopLevelOf(const std::vector<xcb_window_t>& rootChildren,
                                       const Reading& reading = {});
  // The children of a window, bottom of the stack first; none for a gone one.
  std::vector<xcb_window_t> Children(xcb_window_t window);
  // The children of each window, asked all at once.
  std::vector<std::vector<xcb_window_t>> ChildrenOf(const std::vector<xcb_window_t>& windows);
  // A client window, or a child of the root.
  bool IsTopLevel(xcb_window_t window);
  // The window's parent as the server has it; XCB_WINDOW_NONE when it is gone.
  xcb_window_t ParentOf(xcb_window_t window);
  bool HasWmState(xcb_window_t window) { return HasProperty(window, atoms_.wmState); }
  bool IsViewable(xcb_window_t window);

 private:
  bool HasProperty(xcb_window_t window, xcb_atom_t property);
  // For each window: whether it carries WM_STATE or our mark. Asked all at
  // once, so that a long list costs one round trip.
  std::vector<bool> AreClients(const std::vector<xcb_window_t>& windows);
  std::vector<bool> AreViewable(const std::vector<xcb_window_t>& windows);
  // For each window: whether its WM_CLIENT_LEADER names itself.
  std::vector<bool> AreOwnLeaders(const std::vector<xcb_window_t>& windows);
  // For each window: whether it has any of the properties.
  std::vector<bool> HaveAnyOf(const std::vector<xcb_window_t>& windows,
                              std::initializer_list<xcb_atom_t> properties);
  // For each frame: the client inside it, breadth first, or else (when
  // orNamed) the first window with a class; XCB_WINDOW_NONE when none.
  std::vector<xcb_window_t> FindClients(const std::vector<xcb_window_t>& frames,
                                        const std::vector<bool>& orNamed,
                                        const std::vector<std::size_t>& childIndex,
                                        const Reading& reading);

  xcb_connection_t* connection_;
  xcb_window_t root_;
  const X11Atoms& atoms_;
};
