#include "tests/app/PanelDesktop.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/support/WaitFor.h"

namespace {

using namespace std::chrono_literals;

// The bus writes its address, then a line break, here.
constexpr int kAddressDescriptor = 3;

// One panel along the top, the plugin alone in it.
std::string PanelChannel(const std::string& plugin) {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="icon-size" type="uint" value="16"/>
      <property name="size" type="uint" value="26"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value=")" +
         plugin + R"("/>
  </property>
</channel>
)";
}

// What the screen shows in the box (a 24-bit Xvfb screen, no compositor).
std::vector<uint32_t> XServerPixels(const ScreenBox& box) {
  std::vector<uint32_t> pixels;
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (!xcb_connection_has_error(connection)) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, static_cast<int16_t>(box.x),
                      static_cast<int16_t>(box.y), static_cast<uint16_t>(box.width),
                      static_cast<uint16_t>(box.height), ~0u),
        nullptr);
    if (reply && xcb_get_image_data_length(reply) >= box.width * box.height * 4) {
      const auto* data = reinterpret_cast<const uint32_t*>(xcb_get_image_data(reply));
      for (int i = 0; i < box.width * box.height; ++i) pixels.push_back(data[i] & 0xffffff);
    }
    std::free(reply);
  }
  xcb_disconnect(connection);
  return pixels;
}

}  // namespace

PanelDesktop::~PanelDesktop() {
  panel_.Stop();
  windowManager_.Stop();
  bus_.Stop();
  if (busBefore_) {
    setenv("DBUS_SESSION_BUS_ADDRESS", busBefore_->c_str(), 1);
  } else {
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
}

bool PanelDesktop::StartPanel(const std::string& folder, std::string* why) {
  reader_ = std::make_unique<DesktopReader>();
  if (!reader_->Connected()) {
    *why = "no X display";
    return false;
  }
  ChildOptions quiet;
  quiet.quiet = true;
  if (!compositor_) {
    if (!windowManager_.Start({"xfwm4", "--compositor=off"}, quiet, why)) return false;
    // Xfwm4 names itself on the root window once it manages the screen.
    if (!WaitFor([&] { return reader_->SupportingWindowManager(); }, 20s)) {
      *why = "xfwm4 did not start";
      return false;
    }
  }
  ChildOptions panel = quiet;
  panel.environment = {"XDG_CONFIG_HOME=" + folder + "/config"};
  // The panel is an X client (of Xwayland under a compositor), not a Wayland one.
  if (compositor_) panel.environment.push_back("GDK_BACKEND=x11");
  if (!panel_.Start({"xfce4-panel", "--disable-wm-check"}, panel, why)) return false;
  return WaitForPanelTray(why);
}

bool PanelDesktop::StartBus(const std::string& folder, std::string* why) {
  // The panel's settings come from xfconfd, which the bus starts with its
  // own environment: the folder's configuration, not the user's.
  const std::string config = folder + "/config";
  std::filesystem::create_directories(config + "/xfce4/xfconf/xfce-perchannel-xml");
  std::ofstream(config + "/xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml") << PanelChannel(plugin_);
  // The bus starts xfconfd alone on demand: nothing of the machine's own
  // (a keyring that would ask the user for a password) comes with it.
  const std::string services = folder + "/services";
  std::filesystem::create_directories(services);
  std::filesystem::copy_file("/usr/share/dbus-1/services/org.xfce.Xfconf.service", services + "/org.xfce.Xfconf.service",
                             std::filesystem::copy_options::overwrite_existing);
  std::ofstream(folder + "/session.conf") << "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
                                             "<servicedir>" << services << "</servicedir>"
                                             "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                             "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
  ChildOptions options;
  options.pipeDescriptor = kAddressDescriptor;
  options.quiet = true;
  options.environment = {"XDG_CONFIG_HOME=" + config, "XDG_CACHE_HOME=" + folder + "/cache",
                         "XDG_DATA_HOME=" + folder + "/data"};
  if (!bus_.Start({"dbus-daemon", "--config-file=" + folder + "/session.conf", "--nofork",
                   "--print-address=" + std::to_string(kAddressDescriptor)},
                  options, why)) {
    return false;
  }
  const std::optional<std::string> address = bus_.ReadUntil("\n", 10s);
  if (!address || address->size() < 2) {
    *why = "dbus-daemon did not start";
    return false;
  }
  if (const char* before = std::getenv("DBUS_SESSION_BUS_ADDRESS")) busBefore_ = before;
  setenv("DBUS_SESSION_BUS_ADDRESS", address->substr(0, address->size() - 1).c_str(), 1);
  return true;
}

bool PanelDesktop::WaitForPanelTray(std::string* why) {
  // Both plugins register as the host; the Status Tray also takes the
  // XEmbed tray's selection.
  const bool hosted = WaitFor(
      [&] {
        const CommandResult result = RunCommand(
            {"dbus-send", "--session", "--print-reply", "--dest=org.kde.StatusNotifierWatcher",
             "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties.Get", "string:org.kde.StatusNotifierWatcher",
             "string:IsStatusNotifierHostRegistered"},
            {std::chrono::seconds(5), true});
        return result.exitCode == 0 && result.output.find("boolean true") != std::string::npos;
      },
      20s, 200ms);
  if (!hosted) *why = "the panel's " + plugin_ + " plugin did not register as a StatusNotifierItem host";
  if (!hosted) return false;
  if (WaitFor([&] { return PanelWindow() != kNoWindow; }, 10s)) return true;
  *why = "no panel on the screen";
  return false;
}

WindowHandle PanelDesktop::PanelWindow() {
  // A compositor lists no clients, puts the panel where it likes and frames it.
  const std::vector<WindowHandle> windows = compositor_ ? reader_->FramedWindows() : reader_->ManagedWindows();
  for (WindowHandle window : windows) {
    const ScreenBox box = reader_->Box(window);
    if (reader_->ClassIs(window, "Xfce4-panel") && (compositor_ || box.y == 0) && box.width > 200 &&
        reader_->Viewable(window)) {
      return window;
    }
  }
  return kNoWindow;
}

std::optional<ScreenBox> PanelDesktop::IconBox() {
  const WindowHandle panel = PanelWindow();
  if (panel == kNoWindow) return std::nullopt;
  const ScreenBox box = reader_->Box(panel);
  struct {
    int width;
    int height;
    std::vector<uint32_t> pixels;
  } image{box.width, box.height, pixels_ ? pixels_(box) : XServerPixels(box)};
  if (image.pixels.size() != static_cast<std::size_t>(box.width * box.height)) return std::nullopt;
  // The panel's colour row by row (it may shade or edge its rows), at its
  // far right end, where the one plugin never reaches.
  int left = image.width, right = -1, top = image.height, bottom = -1;
  for (int y = 0; y < image.height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y * image.width);
    const uint32_t background = image.pixels[row + static_cast<std::size_t>(image.width - 2)];
    if (background == kCoveredPixel) continue;
    for (int x = 0; x < image.width - 4; ++x) {
      const uint32_t pixel = image.pixels[row + static_cast<std::size_t>(x)];
      if (pixel == background || pixel == kCoveredPixel) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  // A line of a frame is no icon.
  if (right - left < 6 || bottom - top < 6) return std::nullopt;
  return ScreenBox{box.x + left, box.y + top, right - left + 1, bottom - top + 1};
}

bool PanelDesktop::PanelMenuShown() {
  for (WindowHandle popup : reader_->PopupWindows()) {
    if (reader_->Viewable(popup) && reader_->HasType(popup, "_NET_WM_WINDOW_TYPE_POPUP_MENU")) return true;
  }
  return false;
}

std::string PanelDesktop::RegisteredItems() {
  return RunCommand({"dbus-send", "--session", "--print-reply", "--dest=org.kde.StatusNotifierWatcher",
                     "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties.Get",
                     "string:org.kde.StatusNotifierWatcher", "string:RegisteredStatusNotifierItems"},
                    {std::chrono::seconds(5), true})
      .output;
}
