/*
 * Acts as a second X client beside the tests, on a connection of its own: it makes windows, sets
 * their properties, can take the window manager's role and reports what the server and other
 * clients sent it. Requests are only buffered when made, so the changing methods finish with a
 * round trip that has the server carry them out before the test goes on. Events share one queue,
 * and the methods that look for them empty it and drop what they were not asked about; a check for
 * one kind of event therefore uses up the others.
 */
#include "tests/platform/windows/OtherProgram.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

OtherProgram::OtherProgram() {
  connection_ = xcb_connect(nullptr, nullptr);
  screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
}

OtherProgram::~OtherProgram() { xcb_disconnect(connection_); }

xcb_window_t OtherProgram::Make(xcb_window_t parent, bool map) {
  const xcb_window_t window = xcb_generate_id(connection_);
  const bool topLevel = parent == XCB_WINDOW_NONE;
  const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, topLevel ? screen_->root : parent,
                    0, 0, 100, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual,
                    XCB_CW_EVENT_MASK, &mask);
  if (map) xcb_map_window(connection_, window);
  Sync();
  // Under a window manager the map request is redirected, so the round trip above does not prove
  // that the window shows. A child is not waited for, as it cannot be viewable while its parent is
  // unmapped. When the tries run out the window is returned all the same.
  for (int i = 0; map && topLevel && i < 1000; ++i) {
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        connection_, xcb_get_window_attributes(connection_, window), nullptr);
    const bool shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    if (shown) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return window;
}

void OtherProgram::SetText(xcb_window_t window, const char* property, const char* type,
                           const std::string& value) {
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, Atom(property), Atom(type), 8,
                      static_cast<uint32_t>(value.size()), value.data());
  Sync();
}

void OtherProgram::SetClass(xcb_window_t window, const std::string& className) {
  // WM_CLASS is two strings, instance and class, each closed by a null. The explicit length 5
  // keeps the null after "inst"; without it the two names would run together. Class "Foo" gives 5
  // + 3 + 1 = 9 bytes.
  SetText(window, "WM_CLASS", "STRING", std::string("inst\0", 5) + className + '\0');
}

void OtherProgram::SetWindow(xcb_window_t window, const char* property, xcb_window_t value) {
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, Atom(property), XCB_ATOM_WINDOW,
                      32, 1, &value);
  Sync();
}

void OtherProgram::TakeDeleteWindow(xcb_window_t window) {
  const xcb_atom_t deleteWindow = Atom("WM_DELETE_WINDOW");
  // Replaces the whole WM_PROTOCOLS list. With this entry a manager asks the window to close by a
  // message instead of cutting the client's connection.
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, Atom("WM_PROTOCOLS"),
                      XCB_ATOM_ATOM, 32, 1, &deleteWindow);
  Sync();
}

void OtherProgram::Destroy(xcb_window_t window) {
  xcb_destroy_window(connection_, window);
  Sync();
}

bool OtherProgram::AskedToClose(xcb_window_t window) {
  bool asked = false;
  while (xcb_generic_event_t* event = NextEvent()) {
    // The top bit marks events sent by another client, as a close request is, so it must be masked
    // off before the type is compared.
    if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
      auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
      asked = asked || (message->window == window &&
                        message->data.data32[0] == Atom("WM_DELETE_WINDOW"));
    }
    std::free(event);
  }
  return asked;
}

bool OtherProgram::WindowManagerRuns() {
  // Goes by the property that EWMH managers keep on the root; a manager that does not set it
  // counts as none.
  return RootWindowProperty("_NET_SUPPORTING_WM_CHECK") != XCB_WINDOW_NONE;
}

bool OtherProgram::BecomeWindowManager() {
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  // The server lets only one client at a time redirect the root's structure requests and answers a
  // second with an error. The checked form brings that error back here instead of leaving it in
  // the event queue.
  xcb_generic_error_t* error = xcb_request_check(
      connection_,
      xcb_change_window_attributes_checked(connection_, screen_->root, XCB_CW_EVENT_MASK, &mask));
  std::free(error);
  if (error) return false;
  const xcb_atom_t active = Atom("_NET_ACTIVE_WINDOW");
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, screen_->root, Atom("_NET_SUPPORTED"),
                      XCB_ATOM_ATOM, 32, 1, &active);
  Sync();
  return true;
}

xcb_window_t OtherProgram::ManagedClient(xcb_window_t* frameOut) {
  // The server does not redirect the map requests of the client that holds the redirect, so after
  // BecomeWindowManager both windows show without anyone answering for them.
  const xcb_window_t frame = Make();
  const xcb_window_t client = Make();
  const uint32_t state[2] = {1, 0};  // NormalState
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, client, Atom("WM_STATE"),
                      Atom("WM_STATE"), 32, 2, state);
  // Both windows are mapped, so the server unmaps the client, moves it and maps it again. That
  // leaves a real UnmapNotify in the queue, which ManagerEvents must not take for a withdrawal.
  xcb_reparent_window(connection_, client, frame, 0, 0);
  Sync();
  *frameOut = frame;
  return client;
}

void OtherProgram::TakeWmStateAway(xcb_window_t client) {
  xcb_delete_property(connection_, client, Atom("WM_STATE"));
  Sync();
}

OtherProgram::ManagerSaw OtherProgram::ManagerEvents(xcb_window_t client) {
  ManagerSaw saw;
  while (xcb_generic_event_t* event = NextEvent()) {
    const int type = event->response_type & 0x7f;
    // A client withdrawing its window sends the root a synthetic UnmapNotify; this bit tells it
    // from those the server makes itself.
    const bool sent = (event->response_type & 0x80) != 0;
    if (type == XCB_CLIENT_MESSAGE) {
      auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
      // The second data word is the request's timestamp; a request that carries CurrentTime (0)
      // does not count.
      saw.activateRequest = saw.activateRequest || (message->window == client &&
                                                    message->type == Atom("_NET_ACTIVE_WINDOW") &&
                                                    message->data.data32[1] != XCB_CURRENT_TIME);
    } else if (type == XCB_UNMAP_NOTIFY && sent) {
      saw.withdrawNotice = saw.withdrawNotice ||
                           reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window == client;
    }
    std::free(event);
  }
  return saw;
}

xcb_window_t OtherProgram::RootWindowProperty(const char* name) {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection_,
      xcb_get_property(connection_, 0, screen_->root, Atom(name), XCB_ATOM_WINDOW, 0, 1), nullptr);
  xcb_window_t window = XCB_WINDOW_NONE;
  // A property that is missing or of another type comes back with no value, so the length test
  // covers both and the result stays XCB_WINDOW_NONE.
  if (reply && xcb_get_property_value_length(reply) == 4) {
    std::memcpy(&window, xcb_get_property_value(reply), 4);
  }
  std::free(reply);
  return window;
}

std::optional<uint32_t> OtherProgram::Cardinal(xcb_window_t window, const char* name) {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection_, xcb_get_property(connection_, 0, window, Atom(name), XCB_ATOM_CARDINAL, 0, 1),
      nullptr);
  // Optional, so that a property set to 0 stays distinct from one that is not set.
  std::optional<uint32_t> value;
  if (reply && xcb_get_property_value_length(reply) == 4) {
    uint32_t number = 0;
    std::memcpy(&number, xcb_get_property_value(reply), 4);
    value = number;
  }
  std::free(reply);
  return value;
}

xcb_window_t OtherProgram::InputFocus() {
  xcb_get_input_focus_reply_t* reply =
      xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr);
  // The server may also answer 1 (PointerRoot), which is no window; a failed reply reads as no
  // focus.
  const xcb_window_t focus = reply ? reply->focus : xcb_window_t{XCB_WINDOW_NONE};
  std::free(reply);
  return focus;
}

std::vector<uint8_t> OtherProgram::SpareKeycodes() {
  const xcb_setup_t* setup = xcb_get_setup(connection_);
  // Both ends count: keycodes 8 to 255 make 248, which still fits the request's one-byte count.
  const int count = setup->max_keycode - setup->min_keycode + 1;
  xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
      connection_,
      xcb_get_keyboard_mapping(connection_, setup->min_keycode, static_cast<uint8_t>(count)),
      nullptr);
  std::vector<uint8_t> spare;
  if (!reply) return spare;
  const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply);
  const int per = reply->keysyms_per_keycode;
  for (int i = 0; i < count; ++i) {
    // The symbols lie in one flat array, "per" of them for each keycode. With 7 per keycode and a
    // lowest keycode of 8, keycode 10 has i = 2 and owns entries 14 to 20; it is spare only if all
    // of them are 0.
    if (std::all_of(symbols + i * per, symbols + (i + 1) * per, [](xcb_keysym_t s) { return s == 0; })) {
      spare.push_back(static_cast<uint8_t>(setup->min_keycode + i));
    }
  }
  std::free(reply);
  return spare;
}

void OtherProgram::TakeSpareKeycodesBut(const std::vector<uint8_t>& left) {
  xcb_keysym_t function = 0xffca;  // F13
  // The list is taken once, before the first change, so the symbols given out below do not alter
  // it.
  for (uint8_t keycode : SpareKeycodes()) {
    if (std::find(left.begin(), left.end(), keycode) != left.end()) continue;
    xcb_change_keyboard_mapping(connection_, 1, keycode, 1, &function);
    // 0xffca to 0xffe0 gives 23 different symbols; from the 23rd keycode on, each gets F35.
    if (function < 0xffe0) ++function;  // up to F35
  }
  Sync();
  // A window manager rereads its key bindings for each change; a window
  // shown after them shows once it has.
  Destroy(Make());
}

int OtherProgram::KeyboardMapChanges() {
  while (xcb_generic_event_t* event = NextEvent()) {
    // The server announces mapping changes to every client unasked, modifier and pointer changes
    // among them, so those are filtered out. One announcement counts once, however many keycodes
    // it covers.
    if ((event->response_type & 0x7f) == XCB_MAPPING_NOTIFY &&
        reinterpret_cast<xcb_mapping_notify_event_t*>(event)->request == XCB_MAPPING_KEYBOARD) {
      ++mapChanges_;
    }
    std::free(event);
  }
  const int changes = mapChanges_;
  mapChanges_ = 0;
  return changes;
}

xcb_atom_t OtherProgram::Atom(const char* name) {
  // The 0 has the server create an unknown name, so XCB_ATOM_NONE means that the request failed.
  // Nothing is cached: each call is a round trip.
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection_,
      xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

xcb_generic_event_t* OtherProgram::NextEvent() {
  // Whatever the server sent before its reply is in the queue by then; polling alone could miss an
  // event still on its way. The caller frees the event.
  Sync();
  return xcb_poll_for_event(connection_);
}

void OtherProgram::Sync() {
  // The server handles a connection's requests in order, so any reply shows that the earlier ones
  // are done. What other clients do about them may still be pending.
  std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}
