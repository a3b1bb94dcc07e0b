#pragma once
// The atoms the X11 backend uses, interned once per connection.

#include <xcb/xcb.h>

struct X11Atoms {
  xcb_atom_t utf8String = XCB_ATOM_NONE;
  xcb_atom_t compoundText = XCB_ATOM_NONE;
  xcb_atom_t netWmName = XCB_ATOM_NONE;
  xcb_atom_t netActiveWindow = XCB_ATOM_NONE;
  xcb_atom_t netSupported = XCB_ATOM_NONE;
  xcb_atom_t wmState = XCB_ATOM_NONE;
  xcb_atom_t wmClientLeader = XCB_ATOM_NONE;
  xcb_atom_t wmProtocols = XCB_ATOM_NONE;
  xcb_atom_t wmDeleteWindow = XCB_ATOM_NONE;
  xcb_atom_t netWmPing = XCB_ATOM_NONE;
  // Ours: on a window we hid, and the property changed to learn the server's time.
  xcb_atom_t hiddenByUs = XCB_ATOM_NONE;
  xcb_atom_t clock = XCB_ATOM_NONE;
};

X11Atoms InternX11Atoms(xcb_connection_t* connection);
