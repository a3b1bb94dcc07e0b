#include "platform/windows/X11WindowTree.h"

#include <algorithm>
#include <cstdlib>

std::vector<xcb_window_t> X11WindowTree::TopLevelWindows() {
  // The walk is not one request: a window the manager moves between its
  // frame and the root meanwhile would be missed in both places. The root's
  // children show such a move, so the walk is done again when they changed.
  std::vector<xcb_window_t> children = Children(root_);
  for (int attempt = 0;; ++attempt) {
    std::vector<xcb_window_t> found = WalkTopLevels(children);
    std::vector<xcb_window_t> after = Children(root_);
    if (after == children || attempt == 4) return found;
    children = std::move(after);
  }
}

std::vector<xcb_window_t> X11WindowTree::WalkTopLevels(const std::vector<xcb_window_t>& children) {
  const std::vector<bool> clients = AreClients(children);
  const std::vector<bool> named = HaveAnyOf(children, {XCB_ATOM_WM_CLASS});
  std::vector<xcb_window_t> found(children.size(), XCB_WINDOW_NONE);
  std::vector<std::size_t> others;
  for (std::size_t i = 0; i < children.size(); ++i) {
    // A manager's frame has no class of its own; while the manager takes a
    // window in, the window sits in it before it gets WM_STATE.
    found[i] = clients[i] ? children[i] : FindClient(children[i], !named[i]);
    if (found[i] == XCB_WINDOW_NONE) others.push_back(i);
  }
  // The rest: windows no manager has taken (any window when none runs, a
  // window just mapped, menus). A window that is its own client leader and
  // not shown is a toolkit's session window, never one of the user's.
  std::vector<xcb_window_t> unmanaged;
  for (std::size_t i : others) unmanaged.push_back(children[i]);
  const std::vector<bool> shown = AreViewable(unmanaged);
  const std::vector<bool> leaders = AreOwnLeaders(unmanaged);
  for (std::size_t k = 0; k < others.size(); ++k) {
    if (shown[k] || !leaders[k]) found[others[k]] = children[others[k]];
  }
  std::vector<xcb_window_t> out;
  for (auto it = found.rbegin(); it != found.rend(); ++it) {
    if (*it != XCB_WINDOW_NONE) out.push_back(*it);
  }
  return out;
}

std::vector<xcb_window_t> X11WindowTree::Children(xcb_window_t window) {
  xcb_query_tree_reply_t* tree =
      xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr);
  if (!tree) return {};
  const xcb_window_t* children = xcb_query_tree_children(tree);
  std::vector<xcb_window_t> out(children, children + xcb_query_tree_children_length(tree));
  std::free(tree);
  return out;
}

bool X11WindowTree::IsTopLevel(xcb_window_t window) {
  const xcb_window_t parent = ParentOf(window);
  return parent == root_ || (parent != XCB_WINDOW_NONE && AreClients({window})[0]);
}

xcb_window_t X11WindowTree::ParentOf(xcb_window_t window) {
  xcb_query_tree_reply_t* tree =
      xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr);
  if (!tree) return XCB_WINDOW_NONE;
  const xcb_window_t parent = tree->parent;
  std::free(tree);
  return parent;
}

bool X11WindowTree::IsViewable(xcb_window_t window) { return AreViewable({window})[0]; }

bool X11WindowTree::HasProperty(xcb_window_t window, xcb_atom_t property) {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection_, xcb_get_property(connection_, 0, window, property, XCB_ATOM_ANY, 0, 0), nullptr);
  const bool has = reply && reply->type != XCB_ATOM_NONE;
  std::free(reply);
  return has;
}

std::vector<bool> X11WindowTree::AreClients(const std::vector<xcb_window_t>& windows) {
  return HaveAnyOf(windows, {atoms_.wmState, atoms_.hiddenByUs});
}

std::vector<bool> X11WindowTree::HaveAnyOf(const std::vector<xcb_window_t>& windows,
                                           std::initializer_list<xcb_atom_t> properties) {
  std::vector<xcb_get_property_cookie_t> cookies;
  for (xcb_window_t window : windows) {
    for (xcb_atom_t property : properties) {
      cookies.push_back(xcb_get_property(connection_, 0, window, property, XCB_ATOM_ANY, 0, 0));
    }
  }
  std::vector<bool> out(windows.size(), false);
  for (std::size_t i = 0; i < cookies.size(); ++i) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, cookies[i], nullptr);
    if (reply && reply->type != XCB_ATOM_NONE) out[i / properties.size()] = true;
    std::free(reply);
  }
  return out;
}

std::vector<bool> X11WindowTree::AreViewable(const std::vector<xcb_window_t>& windows) {
  std::vector<xcb_get_window_attributes_cookie_t> cookies;
  for (xcb_window_t window : windows) {
    cookies.push_back(xcb_get_window_attributes(connection_, window));
  }
  std::vector<bool> out;
  for (xcb_get_window_attributes_cookie_t cookie : cookies) {
    xcb_get_window_attributes_reply_t* reply =
        xcb_get_window_attributes_reply(connection_, cookie, nullptr);
    out.push_back(reply && reply->map_state == XCB_MAP_STATE_VIEWABLE);
    std::free(reply);
  }
  return out;
}

std::vector<bool> X11WindowTree::AreOwnLeaders(const std::vector<xcb_window_t>& windows) {
  std::vector<xcb_get_property_cookie_t> cookies;
  for (xcb_window_t window : windows) {
    cookies.push_back(
        xcb_get_property(connection_, 0, window, atoms_.wmClientLeader, XCB_ATOM_WINDOW, 0, 1));
  }
  std::vector<bool> out;
  for (std::size_t i = 0; i < cookies.size(); ++i) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, cookies[i], nullptr);
    xcb_window_t leader = XCB_WINDOW_NONE;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 4) {
      leader = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    }
    out.push_back(leader == windows[i]);
    std::free(reply);
  }
  return out;
}

xcb_window_t X11WindowTree::FindClient(xcb_window_t frame, bool orNamed) {
  xcb_window_t named = XCB_WINDOW_NONE;
  std::vector<xcb_window_t> level = Children(frame);
  for (int depth = 0; depth < 4 && !level.empty(); ++depth) {
    const std::vector<bool> clients = AreClients(level);
    const auto client = std::find(clients.begin(), clients.end(), true);
    if (client != clients.end()) return level[static_cast<std::size_t>(client - clients.begin())];
    if (orNamed && named == XCB_WINDOW_NONE) {
      const std::vector<bool> classes = HaveAnyOf(level, {XCB_ATOM_WM_CLASS});
      const auto first = std::find(classes.begin(), classes.end(), true);
      if (first != classes.end()) named = level[static_cast<std::size_t>(first - classes.begin())];
    }
    std::vector<xcb_window_t> next;
    for (xcb_window_t window : level) {
      const std::vector<xcb_window_t> below = Children(window);
      next.insert(next.end(), below.begin(), below.end());
    }
    level = std::move(next);
  }
  return named;
}
