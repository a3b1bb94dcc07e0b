#include "platform/windows/X11WindowTree.h"

#include <algorithm>
#include <cstdlib>

std::vector<xcb_window_t> X11WindowTree::TopLevelOf(const std::vector<xcb_window_t>& children,
                                                   const Reading& reading) {
  const std::vector<bool> clients = AreClients(children);
  const std::vector<bool> named = HaveAnyOf(children, {XCB_ATOM_WM_CLASS});
  std::vector<xcb_window_t> found(children.size(), XCB_WINDOW_NONE);
  std::vector<xcb_window_t> frames;
  std::vector<bool> orNamed;
  std::vector<std::size_t> framed;
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (clients[i]) {
      found[i] = children[i];
      continue;
    }
    // A manager's frame has no class of its own; while the manager takes a
    // window in, the window sits in it before it gets WM_STATE.
    frames.push_back(children[i]);
    orNamed.push_back(!named[i]);
    framed.push_back(i);
  }
  const std::vector<xcb_window_t> inside = FindClients(frames, orNamed, framed, reading);
  std::vector<std::size_t> others;
  for (std::size_t k = 0; k < framed.size(); ++k) {
    found[framed[k]] = inside[k];
    if (inside[k] == XCB_WINDOW_NONE) others.push_back(framed[k]);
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
  return found;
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

std::vector<std::vector<xcb_window_t>> X11WindowTree::ChildrenOf(const std::vector<xcb_window_t>& windows) {
  std::vector<xcb_query_tree_cookie_t> cookies;
  for (xcb_window_t window : windows) cookies.push_back(xcb_query_tree(connection_, window));
  std::vector<std::vector<xcb_window_t>> out;
  for (xcb_query_tree_cookie_t cookie : cookies) {
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection_, cookie, nullptr);
    out.emplace_back();
    if (!tree) continue;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    out.back().assign(children, children + xcb_query_tree_children_length(tree));
    std::free(tree);
  }
  return out;
}

std::vector<xcb_window_t> X11WindowTree::FindClients(const std::vector<xcb_window_t>& frames,
                                                    const std::vector<bool>& orNamed,
                                                    const std::vector<std::size_t>& childIndex,
                                                    const Reading& reading) {
  // Every frame is searched one level at a time, all frames together.
  const std::size_t count = frames.size();
  std::vector<xcb_window_t> client(count, XCB_WINDOW_NONE);
  std::vector<xcb_window_t> named(count, XCB_WINDOW_NONE);
  std::vector<std::vector<xcb_window_t>> level = ChildrenOf(frames);
  std::vector<std::size_t> searching;
  for (std::size_t k = 0; k < count; ++k) searching.push_back(k);
  for (int depth = 0; depth < 4; ++depth) {
    std::erase_if(searching, [&](std::size_t k) { return level[k].empty(); });
    if (searching.empty()) break;
    std::vector<xcb_window_t> windows;
    std::vector<std::size_t> frameOf;
    for (std::size_t k : searching) {
      if (reading) reading(childIndex[k], level[k]);
      windows.insert(windows.end(), level[k].begin(), level[k].end());
      frameOf.insert(frameOf.end(), level[k].size(), k);
    }
    const std::vector<bool> clients = AreClients(windows);
    for (std::size_t j = 0; j < windows.size(); ++j) {
      if (clients[j] && client[frameOf[j]] == XCB_WINDOW_NONE) client[frameOf[j]] = windows[j];
    }
    std::erase_if(searching, [&](std::size_t k) { return client[k] != XCB_WINDOW_NONE; });
    // Where no client is found at this level, its first window with a class stands in.
    std::vector<xcb_window_t> classless;
    std::vector<std::size_t> classlessFrameOf;
    for (std::size_t k : searching) {
      if (!orNamed[k] || named[k] != XCB_WINDOW_NONE) continue;
      classless.insert(classless.end(), level[k].begin(), level[k].end());
      classlessFrameOf.insert(classlessFrameOf.end(), level[k].size(), k);
    }
    const std::vector<bool> classes = HaveAnyOf(classless, {XCB_ATOM_WM_CLASS});
    for (std::size_t j = 0; j < classless.size(); ++j) {
      if (classes[j] && named[classlessFrameOf[j]] == XCB_WINDOW_NONE) named[classlessFrameOf[j]] = classless[j];
    }
    if (depth == 3 || searching.empty()) break;
    std::vector<xcb_window_t> parents;
    for (std::size_t k : searching) parents.insert(parents.end(), level[k].begin(), level[k].end());
    std::vector<std::vector<xcb_window_t>> below = ChildrenOf(parents);
    std::size_t at = 0;
    for (std::size_t k : searching) {
      std::vector<xcb_window_t> next;
      for (std::size_t n = 0; n < level[k].size(); ++n, ++at) next.insert(next.end(), below[at].begin(), below[at].end());
      level[k] = std::move(next);
    }
  }
  for (std::size_t k = 0; k < count; ++k) {
    if (client[k] == XCB_WINDOW_NONE) client[k] = named[k];
  }
  return client;
}
