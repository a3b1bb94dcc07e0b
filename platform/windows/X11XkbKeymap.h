#pragma once
// Writes borrowed keycodes through the keyboard extension (XKB), in one
// request for all the keycodes of a round however far apart they are. Every
// write makes each client reread the map, and window managers regrab their
// key bindings for each one (Openbox takes some 70 ms): the core protocol
// writes only runs of consecutive keycodes, and spare keycodes seldom lie
// together. The keycodes between are written back as the server has them.

#include "platform/windows/X11TypingPlan.h"

#include <xcb/xcb.h>

#include <vector>

class X11XkbKeymap {
 public:
  explicit X11XkbKeymap(xcb_connection_t* connection) : connection_(connection) {}

  // False when the server has no XKB or refused the write; nothing was
  // written then.
  bool Write(const std::vector<KeymapWrite>& writes);

 private:
  bool Usable();

  xcb_connection_t* connection_;
  enum class State { kUnknown, kUsable, kAbsent } state_ = State::kUnknown;
};
