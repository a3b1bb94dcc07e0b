#pragma once
// Types texts into a window as synthetic key events (SendEvent), with the
// server's keyboard map as it is when each text begins. Receivers turn a
// keycode into a character with the map as it is when they read the event,
// so a borrowed keycode is written again, or given back, only after a round
// trip and a settle that let the receiver read the keys sent with it.

#include "platform/windows/X11TypingPlan.h"
#include "platform/windows/X11XkbKeymap.h"

#include <xcb/xcb.h>

#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

class X11Keyboard {
 public:
  X11Keyboard(xcb_connection_t* connection, xcb_window_t root)
      : connection_(connection), root_(root), xkb_(connection) {}

  // True when every key went out. False when a character cannot be made
  // (nothing is sent then), or when the server refused a key or a write of
  // the map on the way.
  bool Type(xcb_window_t window, std::u32string_view text, xcb_timestamp_t time);

  static constexpr std::chrono::milliseconds kReceiverSettle{100};

 private:
  std::optional<KeyboardMap> ReadMap();
  bool Write(const std::vector<KeymapWrite>& writes, int perKeycode);
  bool Press(xcb_window_t window, const std::vector<PlannedKey>& keys, xcb_timestamp_t time);
  void LetTheReceiverRead();
  bool Succeeded(xcb_void_cookie_t cookie);

  xcb_connection_t* connection_;
  xcb_window_t root_;
  X11XkbKeymap xkb_;
};
