#include "platform/haltwick/Haltwick.h"

#include "platform/process/PrivateFiles.h"

#include <dlfcn.h>

#include <cstdlib>

#include "platform/shell/SearchPath.h"

namespace {

class BuiltInHook final : public ShutdownHook {
 public:
  int32_t HookAol(int32_t) override { return 1; }
};

}  // namespace

HaltwickModule::HaltwickModule(const std::string& path) {
  // Never closed: see the header.
  void* module = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module) hookAol_ = reinterpret_cast<HookAolFn>(dlsym(module, kHookAolSymbol));
}

int32_t HaltwickModule::HookAol(int32_t set) {
  return hookAol_ ? hookAol_(set) : BuiltInShutdownHook().HookAol(set);
}

std::string HaltwickPath() {
  // In a process with raised privileges no variable may choose a module.
  const char* chosen = secure_getenv(kHaltwickVariable);
  if (chosen && *chosen) return chosen;
  // With the program's other modules, in its private folder.
  return PrivateFileFolder() + "/" + kHaltwickFileName;
}

ShutdownHook& BuiltInShutdownHook() {
  static BuiltInHook hook;
  return hook;
}
