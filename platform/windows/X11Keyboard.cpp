#include "platform/windows/X11Keyboard.h"

#include <cstdlib>
#include <cstring>

namespace {

bool Borrows(const TypingPlan& plan) {
  for (const TypingRound& round : plan.rounds) {
    if (!round.writes.empty()) return true;
  }
  return false;
}

// The last key in a round of its own, after every other has been read.
void HoldBackLastKey(TypingPlan& plan) {
  TypingRound& last = plan.rounds.back();
  if (last.keys.size() < 2) return;  // alone already
  TypingRound alone;
  alone.keys.push_back(last.keys.back());
  last.keys.pop_back();
  plan.rounds.push_back(std::move(alone));
}

}  // namespace

TypingOutcome X11Keyboard::Type(xcb_window_t window, std::u32string_view text, xcb_timestamp_t time,
                                std::chrono::milliseconds bound, int stop) {
  // Read afresh each time: the desktop changes its layout while we run.
  const std::optional<KeyboardMap> map = ReadMap();
  if (!map) return TypingOutcome::kNotTyped;
  std::optional<TypingPlan> plan = PlanTyping(*map, text);
  if (!plan || plan->rounds.empty()) return TypingOutcome::kNotTyped;
  const bool borrows = Borrows(*plan);
  const xcb_window_t answering = borrows ? ping_.Answering(window) : xcb_window_t{XCB_WINDOW_NONE};
  // Without an answer there is no telling when a borrowed keycode may go back.
  if (borrows && answering == XCB_WINDOW_NONE) return TypingOutcome::kNotTyped;
  if (borrows) {
    HoldBackLastKey(*plan);
    ping_.Listen(true);
  }

  auto read = [&] { return ping_.RoundTrip(answering, std::chrono::steady_clock::now() + bound, stop); };
  bool whole = true;
  bool unread = false;
  for (std::size_t i = 0; i < plan->rounds.size() && whole; ++i) {
    if (i > 0 && !read()) {
      unread = true;
      break;
    }
    whole = Write(plan->rounds[i].writes, map->perKeycode) && Press(window, plan->rounds[i].keys, time);
  }
  if (borrows) {
    if (whole && !unread) unread = !read();
    Write(plan->giveBack, map->perKeycode);
    ping_.Listen(false);
  }
  if (!whole) return TypingOutcome::kNotTyped;
  return unread ? TypingOutcome::kNotRead : TypingOutcome::kTyped;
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

bool X11Keyboard::Succeeded(xcb_void_cookie_t cookie) {
  xcb_generic_error_t* error = xcb_request_check(connection_, cookie);
  std::free(error);
  return error == nullptr;
}
