#include "app/QtPlatformChoice.h"

#include <cstdlib>
#include <string>

void ChooseXcbWhereWaylandWouldBeTaken() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') return;
  const char* asked = std::getenv("QT_QPA_PLATFORM");
  const std::string platform = asked ? asked : "";
  // Unset or empty, Qt takes Wayland where WAYLAND_DISPLAY or the session
  // type says so; "wayland", "wayland-egl" or a list beginning with one of
  // them ("wayland;xcb") name it.
  if (platform.empty() || platform.rfind("wayland", 0) == 0) setenv("QT_QPA_PLATFORM", "xcb", 1);
}
