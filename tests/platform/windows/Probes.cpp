/*
 * Starts a toolkit's probe program and returns it with its window number once that window is on
 * screen. Both starters supply a command line and the environment that puts the toolkit on X11,
 * then share one path: start the child, read its "ready" line, poll the server for the window. A
 * step that fails ends the path early with window still 0.
 */
#include "tests/platform/windows/Probes.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Toolkits map their window from their event loop, after they said ready.
bool Shown(uint32_t window) {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  bool shown = false;
  for (int i = 0; i < 500 && !shown; ++i) {
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr);
    // Viewable means the window and its ancestors are all mapped. A null reply counts as not yet
    // shown, and 500 tries 10 ms apart give about five seconds.
    shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  xcb_disconnect(connection);
  return shown;
}

Probe Start(const std::vector<std::string>& argv, std::vector<std::string> environment) {
  Probe probe{std::make_unique<ChildProgram>()};
  ChildOptions options;
  options.pipeDescriptor = 1;
  options.quiet = true;
  options.environment = std::move(environment);
  if (!probe.process->Start(argv, options, nullptr)) return probe;
  const std::optional<std::string> ready = probe.process->ReadLine("ready ", std::chrono::seconds(20));
  if (!ready) return probe;
  const auto window = static_cast<uint32_t>(std::stoul(ready->substr(6)));
  if (Shown(window)) probe.window = window;
  return probe;
}

}  // namespace

Probe StartGtkEntry(const std::string& className, const std::string& caption) {
  return Start({ORV_PROBES_DIR "/gtk_entry_probe.py", className, caption},
               {"GDK_BACKEND=x11", "NO_AT_BRIDGE=1"});
}

Probe StartQtLineEdit(const std::string& caption) {
  return Start({ORV_PROBES_BINARY_DIR "/qt-line-edit-probe", caption}, {"QT_QPA_PLATFORM=xcb"});
}
