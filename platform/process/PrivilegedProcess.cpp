#include "platform/process/PrivilegedProcess.h"

#include <linux/capability.h>
#include <sys/auxv.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// The C library already drops LD_* and its own; these are the toolkits'.
constexpr std::string_view kModuleChoosingVariables[] = {
    "QT_PLUGIN_PATH",       "QT_QPA_PLATFORM_PLUGIN_PATH", "QT_QPA_PLATFORMTHEME",
    "QT_QPA_GENERIC_PLUGINS", "QT_STYLE_OVERRIDE",         "QT_IM_MODULE",
    "GTK_MODULES",          "GTK3_MODULES",                "GTK_PATH",
    "GTK_IM_MODULE_FILE",   "GIO_EXTRA_MODULES",           "GIO_MODULE_DIR",
    "LIBGL_DRIVERS_PATH",   "__EGL_VENDOR_LIBRARY_DIRS",
};

}  // namespace

bool IsPrivilegedProcess() { return getauxval(AT_SECURE) != 0; }

void DropModuleChoosingVariablesIfPrivileged() {
  if (!IsPrivilegedProcess()) return;
  for (std::string_view name : kModuleChoosingVariables) unsetenv(std::string(name).c_str());
}

bool HasEffectiveCapability(int capability) {
  if (capability < 0 || capability >= 64) return false;
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2] = {};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  return (data[capability / 32].effective >> (capability % 32) & 1u) != 0;
}
