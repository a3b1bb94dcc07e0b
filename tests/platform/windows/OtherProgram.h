#pragma once
// The other program of the X11 tests: a connection of its own that makes
// windows, plays a window manager's part when none runs, reads what reached
// its windows, and takes spare keycodes as other programs of a desktop do.

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class OtherProgram {
 public:
  OtherProgram();
  ~OtherProgram();
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;

  // A window under parent (the root when none), mapped unless told not to;
  // a top-level one is waited for (up to 10 s) until the window manager has shown it.
  xcb_window_t Make(xcb_window_t parent = XCB_WINDOW_NONE, bool map = true);
  void SetText(xcb_window_t window, const char* property, const char* type, const std::string& value);
  void SetClass(xcb_window_t window, const std::string& className);
  void SetWindow(xcb_window_t window, const char* property, xcb_window_t value);
  void TakeDeleteWindow(xcb_window_t window);
  void Destroy(xcb_window_t window);
  // Whether a WM_DELETE_WINDOW request arrived for the window.
  bool AskedToClose(xcb_window_t window);

  // Whether a real window manager runs on the display.
  bool WindowManagerRuns();
  // Takes the window manager's part: redirects the root's structure requests
  // and offers _NET_ACTIVE_WINDOW. False when a manager runs already.
  bool BecomeWindowManager();
  // A client window inside a frame, as a reparenting manager keeps it.
  xcb_window_t ManagedClient(xcb_window_t* frameOut);
  // The first half of a withdrawal: WM_STATE goes, the frame stays.
  void TakeWmStateAway(xcb_window_t client);
  // The manager's view: which requests reached it for the window.
  struct ManagerSaw {
    bool activateRequest = false;
    bool withdrawNotice = false;
  };
  ManagerSaw ManagerEvents(xcb_window_t client);

  // The window that a root property (_NET_ACTIVE_WINDOW) names.
  xcb_window_t RootWindowProperty(const char* name);
  // A CARDINAL property of a window (_NET_WM_USER_TIME); nothing when unset.
  std::optional<uint32_t> Cardinal(xcb_window_t window, const char* name);
  xcb_window_t InputFocus();

  // Keycodes with no symbol.
  std::vector<uint8_t> SpareKeycodes();
  // Gives all spare keycodes but the given ones a symbol (function keys
  // F13 on), as other programs holding keycodes do, and waits for the
  // window manager to have taken the changes in.
  void TakeSpareKeycodesBut(const std::vector<uint8_t>& left);
  // Keyboard map changes announced since the last call.
  int KeyboardMapChanges();

  xcb_atom_t Atom(const char* name);
  xcb_window_t Root() const { return screen_->root; }

 private:
  xcb_generic_event_t* NextEvent();
  void Sync();

  xcb_connection_t* connection_;
  xcb_screen_t* screen_;
  int mapChanges_ = 0;
};
