#pragma once
// A desktop for the tests that drive dialogs as a user does: an X server
// with a window manager (Openbox, unless one runs already) and the user's
// keys and clicks, sent through XTEST so that they come from the server as
// a keyboard's and a mouse's do.

#include <xcb/xcb.h>

#include <QPoint>
#include <QWidget>
#include <initializer_list>
#include <string>

#include "tests/support/Settle.h"

class Desktop {
 public:
  // Before the application object: an X server when $DISPLAY names none,
  // a window manager on it, and Qt told to use it. False, with why, when
  // that fails.
  static bool Start(std::string* why);
  // The connection the keys and clicks go through.
  static Desktop& Input();

  // Taps a key (an X keysym) with the modifiers held (keysyms too).
  void Key(xcb_keysym_t key, std::initializer_list<xcb_keysym_t> held = {});
  // Types ASCII letters, digits and spaces.
  void Type(const std::string& text);
  // Moves the pointer to a point of the screen and clicks there.
  void Click(QPoint global, int button = 1);
  // Clicks inside a widget, at its centre unless told where.
  void Click(const QWidget* widget, int button = 1);
  void ClickAt(const QWidget* widget, QPoint local, int button = 1);

  // What another client may send a window: the window manager's close
  // (WM_DELETE_WINDOW) and a pager's minimise (WM_CHANGE_STATE).
  void AskToClose(const QWidget* window);
  void AskToMinimize(const QWidget* window);

  // A window's size on the screen, as the X server holds it.
  QSize ServerSize(const QWidget* window);

 private:
  Desktop();
  xcb_keycode_t Keycode(xcb_keysym_t key);
  void Fake(uint8_t type, uint8_t detail, int x = 0, int y = 0);
  xcb_atom_t Atom(const char* name);
  void SendClientMessage(xcb_window_t to, xcb_window_t about, xcb_atom_t type, uint32_t first, uint32_t mask);

  xcb_connection_t* connection_;
  xcb_window_t root_;
};
