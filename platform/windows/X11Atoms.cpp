#include "platform/windows/X11Atoms.h"

#include <cstdlib>
#include <iterator>
#include <cstring>
#include <utility>

X11Atoms InternX11Atoms(xcb_connection_t* connection) {
  X11Atoms atoms;
  std::pair<const char*, xcb_atom_t*> wanted[] = {
      {"UTF8_STRING", &atoms.utf8String},
      {"COMPOUND_TEXT", &atoms.compoundText},
      {"_NET_WM_NAME", &atoms.netWmName},
      {"_NET_ACTIVE_WINDOW", &atoms.netActiveWindow},
      {"_NET_SUPPORTED", &atoms.netSupported},
      {"WM_STATE", &atoms.wmState},
      {"WM_CLIENT_LEADER", &atoms.wmClientLeader},
      {"WM_PROTOCOLS", &atoms.wmProtocols},
      {"WM_DELETE_WINDOW", &atoms.wmDeleteWindow},
      {"_NET_WM_PING", &atoms.netWmPing},
      {"_ORVANDILE_HIDDEN", &atoms.hiddenByUs},
      {"_ORVANDILE_CLOCK", &atoms.clock},
  };
  // All requests first, then the replies: one round trip.
  xcb_intern_atom_cookie_t cookies[std::size(wanted)];
  for (std::size_t i = 0; i < std::size(wanted); ++i) {
    const char* name = wanted[i].first;
    cookies[i] = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
  }
  for (std::size_t i = 0; i < std::size(wanted); ++i) {
    if (xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr)) {
      *wanted[i].second = reply->atom;
      std::free(reply);
    }
  }
  return atoms;
}
