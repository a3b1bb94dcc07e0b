#pragma once
// The top-level windows of the X server, kept from its notifications: the
// root's children and the windows read inside them tell us when they change,
// and only what changed is read again. An idle desktop full of windows then
// costs a query one round trip, as an empty one does. The captions and
// classes of the top-level windows are kept until their properties change.

#include "platform/windows/X11Atoms.h"
#include "platform/windows/X11WindowTree.h"

#include <xcb/xcb.h>

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class X11TopLevelCache {
 public:
  X11TopLevelCache(xcb_connection_t* connection, xcb_window_t root, const X11Atoms& atoms,
                   X11WindowTree& tree)
      : connection_(connection), root_(root), atoms_(atoms), tree_(tree) {}

  // One event read from the connection; those of other kinds change nothing.
  void Handle(const xcb_generic_event_t& event);

  // The top-level windows, topmost first, as a walk of the tree would find
  // them now. `sync` is a round trip after which every event the server sent
  // before it has gone through Handle; call it just before, too.
  std::vector<xcb_window_t> TopLevelWindows(const std::function<void()>& sync);

  // What is kept of a window that TopLevelWindows gave; empty until filled.
  struct Texts {
    std::optional<std::string> caption;
    std::optional<std::string> className;
  };
  Texts& TextsOf(xcb_window_t window) { return texts_[window]; }

 private:
  // One child of the root: the user's window it stands for, and the windows
  // below it that were read for that.
  struct Child {
    bool known = false;
    xcb_window_t topLevel = XCB_WINDOW_NONE;
    std::vector<xcb_window_t> read;
  };

  void Watch(xcb_window_t window);
  void Forget(xcb_window_t child);
  // The root's children as the server has them now.
  void ReadRootChildren();
  void ReadChildren(const std::vector<xcb_window_t>& children);
  // Something about the windows inside `window`, or about itself, changed.
  void Changed(xcb_window_t window);

  xcb_connection_t* connection_;
  xcb_window_t root_;
  const X11Atoms& atoms_;
  X11WindowTree& tree_;
  bool watchingRoot_ = false;
  bool rootChanged_ = true;
  std::vector<xcb_window_t> order_;  // the root's children, bottom first
  std::unordered_map<xcb_window_t, Child> children_;
  std::unordered_map<xcb_window_t, xcb_window_t> childOf_;  // a window read -> the root's child
  std::unordered_map<xcb_window_t, Texts> texts_;
};
