#include "platform/windows/X11Keyboard.h"

#include <cstdlib>
#include <cstring>
#include <thread>

bool X11Keyboard::Type(xcb_window_t window, std::u32string_view text, xcb_timestamp_t time) {
  // Read afresh each time: the desktop changes its layout while we run.
  const std::optional<KeyboardMap> map = ReadMap();
  if (!map) return false;
  const std::optional<TypingPlan> plan = PlanTyping(*map, text);
  if (!plan) return false;
  bool whole = true;
  for (std::size_t i = 0; i < plan->rounds.size() && whole; ++i) {
    if (i > 0) LetTheReceiverRead();
    whole = Write(plan->rounds[i].writes, map->perKeycode) &&
            Press(window, plan->rounds[i].keys, time);
  }
  if (!plan->giveBack.empty()) {
    LetTheReceiverRead();
    Write(plan->giveBack, map->perKeycode);
  }
  return whole;
}

std::optional<KeyboardMap> X11Keyboard::ReadMap() {
  const xcb_setup_t* setup = xcb_get_setup(connection_);
  const auto count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
  xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
      connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, count), nullptr);
  if (!reply) return std::nullopt;
  KeyboardMap map;
  map.minKeycode = setup->min_keycode;
  map.perKeycode = reply->keysyms_per_keycode;
  const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply);
  map.symbols.assign(symbols, symbols + xcb_get_keyboard_mapping_keysyms_length(reply));
  std::free(reply);
  return map;
}

bool X11Keyboard::Write(const std::vector<KeymapWrite>& writes, int perKeycode) {
  if (writes.empty() || xkb_.Write(writes)) return true;
  std::vector<xcb_void_cookie_t> cookies;
  for (const KeymapWrite& write : writes) {
    std::vector<xcb_keysym_t> symbols(write.rows.size() * static_cast<std::size_t>(perKeycode), 0);
    for (std::size_t row = 0; row < write.rows.size(); ++row) {
      for (std::size_t column = 0; column < 2 && column < static_cast<std::size_t>(perKeycode);
           ++column) {
        symbols[row * static_cast<std::size_t>(perKeycode) + column] = write.rows[row][column];
      }
    }
    cookies.push_back(xcb_change_keyboard_mapping_checked(
        connection_, static_cast<uint8_t>(write.rows.size()), write.firstKeycode,
        static_cast<uint8_t>(perKeycode), symbols.data()));
  }
  bool all = true;
  for (xcb_void_cookie_t cookie : cookies) all = Succeeded(cookie) && all;
  return all;
}

bool X11Keyboard::Press(xcb_window_t window, const std::vector<PlannedKey>& keys,
                        xcb_timestamp_t time) {
  std::vector<xcb_void_cookie_t> cookies;
  for (const PlannedKey& key : keys) {
    xcb_key_press_event_t press{};
    press.response_type = XCB_KEY_PRESS;
    press.detail = key.keycode;
    press.time = time;
    press.root = root_;
    press.event = window;
    press.child = XCB_WINDOW_NONE;
    press.state = key.shift ? XCB_MOD_MASK_SHIFT : 0;
    press.same_screen = 1;
    char buffer[32] = {};
    static_assert(sizeof press <= sizeof buffer);
    std::memcpy(buffer, &press, sizeof press);
    // No event mask: the event goes to the program that made the window.
    cookies.push_back(
        xcb_send_event_checked(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, buffer));
  }
  bool all = true;
  for (xcb_void_cookie_t cookie : cookies) all = Succeeded(cookie) && all;
  return all;
}

void X11Keyboard::LetTheReceiverRead() {
  // The round trip: the server has passed every event on. The settle: the
  // receiver, a program of its own, has read them.
  std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  std::this_thread::sleep_for(kReceiverSettle);
}

bool X11Keyboard::Succeeded(xcb_void_cookie_t cookie) {
  xcb_generic_error_t* error = xcb_request_check(connection_, cookie);
  std::free(error);
  return error == nullptr;
}
