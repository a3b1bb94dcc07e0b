#pragma once
// The X server's time, for requests that window managers judge by their
// timestamp (activation, focus) and for key events, whose time receivers
// take as the user's last action. The server tells its time only in events:
// a property change on a window of our own brings one.

#include <xcb/xcb.h>

#include <functional>

class X11ServerClock {
 public:
  // Other events read while waiting go to `others`.
  using EventSink = std::function<void(const xcb_generic_event_t&)>;
  X11ServerClock(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t property, EventSink others);
  ~X11ServerClock();
  X11ServerClock(const X11ServerClock&) = delete;
  X11ServerClock& operator=(const X11ServerClock&) = delete;

  // The time now; XCB_CURRENT_TIME when the server does not answer within a
  // second.
  xcb_timestamp_t Now();

 private:
  xcb_connection_t* connection_;
  EventSink others_;
  xcb_window_t window_;
  xcb_atom_t property_;
};
