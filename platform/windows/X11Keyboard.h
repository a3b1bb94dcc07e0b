#pragma once
// Types texts into a window as synthetic key events (SendEvent), with the
// server's keyboard map as it is when each text begins. Receivers turn a
// keycode into a character with the map as it is when they read the event,
// so a borrowed keycode is written again, or given back, only once the
// receiver has answered a ping sent after its keys: it has read them. A text
// the map makes without borrowing needs no answer. The text's last key (a
// password's Enter) goes only once the receiver has read all the others
// right.

#include "platform/windows/WindowSystem.h"
#include "platform/windows/X11Atoms.h"
#include "platform/windows/X11ReceiverPing.h"
#include "platform/windows/X11TypingPlan.h"
#include "platform/windows/X11XkbKeymap.h"

#include <xcb/xcb.h>

#include <chrono>
#include <optional>
#include <string_view>
#include <vector>

class X11Keyboard {
 public:
  X11Keyboard(xcb_connection_t* connection, xcb_window_t root, const X11Atoms& atoms)
      : connection_(connection), root_(root), xkb_(connection), ping_(connection, root, atoms) {}

  // How long a receiver may take to read the keys of one round.
  static constexpr std::chrono::milliseconds kReadBound{3000};

  // kNotTyped, with nothing sent, when a character cannot be made, when it
  // needs a borrowed keycode and the receiver takes no ping, or when the
  // server refused a key or a write of the map on the way; kNotRead when the
  // receiver did not answer within the bound (or `stop` became readable).
  TypingOutcome Type(xcb_window_t window, std::u32string_view text, xcb_timestamp_t time,
                     std::chrono::milliseconds bound = kReadBound, int stop = -1);

 private:
  std::optional<KeyboardMap> ReadMap();
  bool Write(const std::vector<KeymapWrite>& writes, int perKeycode);
  bool Press(xcb_window_t window, const std::vector<PlannedKey>& keys, xcb_timestamp_t time);
  bool Succeeded(xcb_void_cookie_t cookie);

  xcb_connection_t* connection_;
  xcb_window_t root_;
  X11XkbKeymap xkb_;
  X11ReceiverPing ping_;
};
