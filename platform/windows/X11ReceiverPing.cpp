#include "platform/windows/X11ReceiverPing.h"

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

void X11ReceiverPing::Listen(bool on) {
  // Programs answer to the root with a redirect mask, which the window
  // manager holds, and a notify mask that any client may take: GTK names
  // the root's substructure, Qt the root's own structure.
  const uint32_t mask =
      on ? XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY : XCB_EVENT_MASK_NO_EVENT;
  xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
  std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) std::free(event);
}

bool X11ReceiverPing::TakesPing(xcb_window_t window) {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection_, xcb_get_property(connection_, 0, window, atoms_.wmProtocols, XCB_ATOM_ATOM, 0, 64), nullptr);
  bool takes = false;
  if (reply && reply->format == 32 && atoms_.netWmPing != XCB_ATOM_NONE) {
    const auto* protocols = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
    const int count = xcb_get_property_value_length(reply) / 4;
    takes = std::find(protocols, protocols + count, atoms_.netWmPing) != protocols + count;
  }
  std::free(reply);
  return takes;
}

xcb_window_t X11ReceiverPing::Answering(xcb_window_t window) {
  // Up the tree to the root: a field lies inside its program's top-level
  // window, and that one lies inside a window manager's frame.
  for (int depth = 0; window != XCB_WINDOW_NONE && window != root_ && depth < 64; ++depth) {
    if (TakesPing(window)) return window;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr);
    window = tree ? tree->parent : xcb_window_t{XCB_WINDOW_NONE};
    std::free(tree);
  }
  return XCB_WINDOW_NONE;
}

bool X11ReceiverPing::RoundTrip(xcb_window_t topLevel, std::chrono::steady_clock::time_point deadline, int stop) {
  // The token stands in the timestamp's place, which the program sends back
  // as it came: an answer to an earlier ping is not taken for this one.
  const uint32_t token = 0x4f520000u | (++serial_ & 0xffffu);
  xcb_client_message_event_t ping{};
  ping.response_type = XCB_CLIENT_MESSAGE;
  ping.format = 32;
  ping.window = topLevel;
  ping.type = atoms_.wmProtocols;
  ping.data.data32[0] = atoms_.netWmPing;
  ping.data.data32[1] = token;
  ping.data.data32[2] = topLevel;
  char buffer[32] = {};
  std::memcpy(buffer, &ping, sizeof ping);
  xcb_send_event(connection_, 0, topLevel, XCB_EVENT_MASK_NO_EVENT, buffer);
  xcb_flush(connection_);

  for (;;) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      bool answer = false;
      if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
        const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
        answer = message->type == atoms_.wmProtocols && message->format == 32 &&
                 message->data.data32[0] == atoms_.netWmPing && message->data.data32[1] == token;
      }
      std::free(event);
      if (answer) return true;
    }
    if (xcb_connection_has_error(connection_)) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd watched[2] = {{xcb_get_file_descriptor(connection_), POLLIN, 0}, {stop, POLLIN, 0}};
    poll(watched, stop >= 0 ? 2 : 1, static_cast<int>(left.count()) + 1);
    if (stop >= 0 && (watched[1].revents & POLLIN)) return false;
  }
}
