#pragma once
// A round trip with the program behind a window: _NET_WM_PING sent to its
// top-level window, which the program answers (to the root window) once it
// has handled every event that came before it, our keys included. Only then
// has it read those keys with the keyboard map as it was when they came.

#include "platform/windows/X11Atoms.h"

#include <xcb/xcb.h>

#include <chrono>

class X11ReceiverPing {
 public:
  X11ReceiverPing(xcb_connection_t* connection, xcb_window_t root, const X11Atoms& atoms)
      : connection_(connection), root_(root), atoms_(atoms) {}

  // The answers come to the root window with its structure events: heard
  // only while a text is typed, and the rest dropped.
  void Listen(bool on);

  // The window's top-level window (itself or an ancestor) when its program
  // takes part in the protocol; XCB_WINDOW_NONE otherwise.
  xcb_window_t Answering(xcb_window_t window);

  // Pings the program of `topLevel` and waits for its answer until the
  // deadline, or until `stop` (a descriptor) becomes readable. Whether the
  // answer came.
  bool RoundTrip(xcb_window_t topLevel, std::chrono::steady_clock::time_point deadline, int stop);

 private:
  bool TakesPing(xcb_window_t window);

  xcb_connection_t* connection_;
  xcb_window_t root_;
  X11Atoms atoms_;
  uint32_t serial_ = 0;
};
