#pragma once
// The program is an X client wherever it runs: its banner's band, the tray's
// XEmbed icon and the window automation speak X, and on a Wayland desktop
// AOL's windows are X windows of Xwayland. A Wayland session (GNOME on
// Debian 12) makes Qt choose its Wayland platform, or names it in
// QT_QPA_PLATFORM for every Qt program: with an X display at hand, the
// program takes Qt's xcb platform instead. Other choices (offscreen for the
// tests and the render command) stand.

// Call before the QApplication is made.
void ChooseXcbWhereWaylandWouldBeTaken();
