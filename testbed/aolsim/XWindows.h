#pragma once
// The few xcb steps aolsim needs to make windows that look like AOL's to
// another program: class, caption, process id, and the close and ping
// protocols.

#include <xcb/xcb.h>

#include <string>

struct XAtoms {
  xcb_atom_t utf8String;
  xcb_atom_t netWmName;
  xcb_atom_t netWmPid;
  xcb_atom_t wmProtocols;
  xcb_atom_t wmDeleteWindow;
  xcb_atom_t netWmPing;
};

class XWindows {
 public:
  XWindows(xcb_connection_t* connection, xcb_screen_t* screen);

  // A window under parent (the root for a top-level one), with its class and
  // caption (none when empty); mapped, listening for keys and structure changes.
  xcb_window_t Create(xcb_window_t parent, const std::string& className,
                      const std::string& caption, int x, int y, int width, int height);
  void Destroy(xcb_window_t window);
  // Answers a _NET_WM_PING as the window manager's protocol asks: the same
  // message, to the root window. True when the message was a ping.
  bool AnswerPing(const xcb_client_message_event_t& message);
  xcb_window_t Root() const { return screen_->root; }
  const XAtoms& Atoms() const { return atoms_; }

 private:
  xcb_atom_t Intern(const char* name);
  void Sync();

  xcb_connection_t* connection_;
  xcb_screen_t* screen_;
  XAtoms atoms_;
};
