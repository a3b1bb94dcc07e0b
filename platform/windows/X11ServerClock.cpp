#include "platform/windows/X11ServerClock.h"

#include <poll.h>

#include <chrono>
#include <utility>
#include <cstdlib>

X11ServerClock::X11ServerClock(xcb_connection_t* connection, xcb_window_t root,
                               xcb_atom_t property, EventSink others)
    : connection_(connection), others_(std::move(others)), window_(xcb_generate_id(connection)),
      property_(property) {
  const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  // Never mapped: only its property changes matter.
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root, -1, -1, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
}

X11ServerClock::~X11ServerClock() {
  xcb_destroy_window(connection_, window_);
  xcb_flush(connection_);
}

xcb_timestamp_t X11ServerClock::Now() {
  // Appending nothing changes nothing, yet the server reports the change.
  xcb_change_property(connection_, XCB_PROP_MODE_APPEND, window_, property_, XCB_ATOM_STRING, 8,
                      0, nullptr);
  xcb_flush(connection_);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (!xcb_connection_has_error(connection_)) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      xcb_timestamp_t time = XCB_CURRENT_TIME;
      if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
        const auto* change = reinterpret_cast<xcb_property_notify_event_t*>(event);
        if (change->window == window_ && change->atom == property_) time = change->time;
      }
      if (time == XCB_CURRENT_TIME && others_) others_(*event);
      std::free(event);
      if (time != XCB_CURRENT_TIME) return time;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd wait{xcb_get_file_descriptor(connection_), POLLIN, 0};
    poll(&wait, 1, static_cast<int>(left.count()));
  }
  return XCB_CURRENT_TIME;
}
