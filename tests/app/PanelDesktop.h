#pragma once
// The Xfce desktop on an X server the test already runs: a session bus of its
// own (dbus-daemon, as dbus-run-session starts it), Xfwm4, and an
// xfce4-panel holding one notification-area plugin — "systray", Xfce's
// Status Tray (an XEmbed tray that is also a StatusNotifierWatcher and host),
// or "sntray", a StatusNotifierItem host alone. Where the icon sits is read
// from the panel's pixels: on a StatusNotifierItem host the panel draws it,
// and no window of the program's is there.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/DesktopDriver.h"
#include "tests/support/Command.h"

// What the screen shows in a box: 0xRRGGBB, row after row (empty when it
// cannot be read); kCoveredPixel where another window hides the panel.
using ScreenPixels = std::function<std::vector<uint32_t>(const ScreenBox&)>;
inline constexpr uint32_t kCoveredPixel = 0xff000000;

class PanelDesktop {
 public:
  // Under Xfwm4, the screen read from the X server.
  explicit PanelDesktop(std::string plugin) : plugin_(std::move(plugin)) {}
  // Under a compositor that manages the X windows itself (Xwayland's): no
  // window manager is started, and the screen is read with `pixels` (the X
  // server draws no window there).
  PanelDesktop(std::string plugin, ScreenPixels pixels)
      : plugin_(std::move(plugin)), compositor_(true), pixels_(std::move(pixels)) {}
  // Ends the panel, the window manager and the bus, and puts the bus
  // address back as it was.
  ~PanelDesktop();
  PanelDesktop(const PanelDesktop&) = delete;
  PanelDesktop& operator=(const PanelDesktop&) = delete;

  // On $DISPLAY; $DBUS_SESSION_BUS_ADDRESS names the new bus on return.
  bool Start(const std::string& folder, std::string* why) { return StartBus(folder, why) && StartPanel(folder, why); }
  // The same in two steps, as a session starts its bus, then its desktop.
  bool StartBus(const std::string& folder, std::string* why);
  bool StartPanel(const std::string& folder, std::string* why);

  // The panel's one window, and the icon in it: the box of what differs from
  // the panel's background (nothing while no icon is drawn).
  WindowHandle PanelWindow();
  std::optional<ScreenBox> IconBox();
  // A menu of the panel's open on the screen (it draws a StatusNotifierItem's menu).
  bool PanelMenuShown();
  // The items the StatusNotifierWatcher lists.
  std::string RegisteredItems();

 private:
  bool WaitForPanelTray(std::string* why);

  std::string plugin_;
  bool compositor_ = false;
  ScreenPixels pixels_;
  ChildProgram bus_;
  ChildProgram windowManager_;
  ChildProgram panel_;
  std::optional<std::string> busBefore_;
  std::unique_ptr<DesktopReader> reader_;
};
