#include "platform/windows/X11TopLevelCache.h"

#include <unordered_set>

namespace {

// What a window read for the walk must tell: its properties, and changes
// among its children. The root's children are told by the root.
constexpr uint32_t kWatched = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;

template <typename Event>
const Event& As(const xcb_generic_event_t& event) {
  return reinterpret_cast<const Event&>(event);
}

// For an event about a window reported to its parent: the parent, or none
// when the window reports about itself.
template <typename Event>
xcb_window_t Parent(const xcb_generic_event_t& generic) {
  const Event& event = As<Event>(generic);
  return event.event == event.window ? xcb_window_t{XCB_WINDOW_NONE} : event.event;
}

}  // namespace

void X11TopLevelCache::Handle(const xcb_generic_event_t& event) {
  switch (event.response_type & 0x7F) {
    case XCB_CREATE_NOTIFY: {
      const auto& created = As<xcb_create_notify_event_t>(event);
      // A window id may be used again once its window is gone.
      texts_.erase(created.window);
      Changed(created.parent);
      break;
    }
    case XCB_DESTROY_NOTIFY:
      texts_.erase(As<xcb_destroy_notify_event_t>(event).window);
      Changed(Parent<xcb_destroy_notify_event_t>(event));
      break;
    case XCB_REPARENT_NOTIFY:
      texts_.erase(As<xcb_reparent_notify_event_t>(event).window);
      Changed(Parent<xcb_reparent_notify_event_t>(event));
      break;
    case XCB_MAP_NOTIFY:
    case XCB_UNMAP_NOTIFY: {
      // Both carry the window that reports and the window mapped, in the same place.
      const auto& mapped = As<xcb_map_notify_event_t>(event);
      if (mapped.event == root_) {
        // Only whether that child is shown changed, not the order.
        if (const auto child = children_.find(mapped.window); child != children_.end()) child->second.known = false;
      } else {
        Changed(Parent<xcb_map_notify_event_t>(event));
      }
      break;
    }
    case XCB_CONFIGURE_NOTIFY:
      Changed(Parent<xcb_configure_notify_event_t>(event));
      break;
    case XCB_CIRCULATE_NOTIFY:
      Changed(Parent<xcb_circulate_notify_event_t>(event));
      break;
    case XCB_PROPERTY_NOTIFY: {
      const auto& property = As<xcb_property_notify_event_t>(event);
      const xcb_atom_t atom = property.atom;
      if (const auto kept = texts_.find(property.window); kept != texts_.end()) {
        if (atom == XCB_ATOM_WM_NAME || atom == atoms_.netWmName) kept->second.caption.reset();
        if (atom == XCB_ATOM_WM_CLASS) kept->second.className.reset();
      }
      if (atom == atoms_.wmState || atom == atoms_.hiddenByUs || atom == XCB_ATOM_WM_CLASS ||
          atom == atoms_.wmClientLeader) {
        Changed(property.window);
      }
      break;
    }
    default:
      break;
  }
}

void X11TopLevelCache::Changed(xcb_window_t window) {
  if (window == XCB_WINDOW_NONE) return;
  if (window == root_) {
    rootChanged_ = true;
    return;
  }
  const auto read = childOf_.find(window);
  if (read == childOf_.end()) return;
  if (const auto child = children_.find(read->second); child != children_.end()) child->second.known = false;
}

std::vector<xcb_window_t> X11TopLevelCache::TopLevelWindows(const std::function<void()>& sync) {
  for (int attempt = 0;; ++attempt) {
    bool read = false;
    if (rootChanged_) {
      rootChanged_ = false;
      ReadRootChildren();
      read = true;
    }
    std::vector<xcb_window_t> stale;
    for (xcb_window_t child : order_) {
      if (!children_[child].known) stale.push_back(child);
    }
    if (!stale.empty()) {
      ReadChildren(stale);
      read = true;
    }
    // The reads are not one request: what changed meanwhile (a window the
    // manager moved between its frame and the root) is read again.
    if (!read || attempt == 4) break;
    sync();
  }
  std::vector<xcb_window_t> out;
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
    const xcb_window_t topLevel = children_[*it].topLevel;
    if (topLevel != XCB_WINDOW_NONE) out.push_back(topLevel);
  }
  return out;
}

void X11TopLevelCache::Watch(xcb_window_t window) {
  xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &kWatched);
}

void X11TopLevelCache::Forget(xcb_window_t child) {
  const auto entry = children_.find(child);
  if (entry == children_.end()) return;
  for (xcb_window_t window : entry->second.read) {
    if (const auto read = childOf_.find(window); read != childOf_.end() && read->second == child) childOf_.erase(read);
  }
  if (const auto self = childOf_.find(child); self != childOf_.end() && self->second == child) childOf_.erase(self);
  children_.erase(entry);
}

void X11TopLevelCache::ReadRootChildren() {
  if (!watchingRoot_) {
    // Asked before the first read, so that no change after it goes untold.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    watchingRoot_ = true;
  }
  std::vector<xcb_window_t> now = tree_.Children(root_);
  const std::unordered_set<xcb_window_t> present(now.begin(), now.end());
  for (xcb_window_t child : order_) {
    if (present.count(child) == 0) Forget(child);
  }
  for (xcb_window_t child : now) {
    if (children_.count(child) != 0) continue;
    Watch(child);
    children_[child] = Child{};
    childOf_[child] = child;
  }
  order_ = std::move(now);
}

void X11TopLevelCache::ReadChildren(const std::vector<xcb_window_t>& children) {
  for (xcb_window_t child : children) {
    Child& entry = children_[child];
    for (xcb_window_t window : entry.read) {
      if (const auto read = childOf_.find(window); read != childOf_.end() && read->second == child) childOf_.erase(read);
    }
    entry.read.clear();
  }
  const std::vector<xcb_window_t> found =
      tree_.TopLevelOf(children, [&](std::size_t i, const std::vector<xcb_window_t>& windows) {
        Child& entry = children_[children[i]];
        for (xcb_window_t window : windows) {
          Watch(window);
          childOf_[window] = children[i];
          entry.read.push_back(window);
        }
      });
  for (std::size_t i = 0; i < children.size(); ++i) {
    Child& entry = children_[children[i]];
    entry.topLevel = found[i];
    entry.known = true;
  }
}
