#pragma once
// The optional Haltwick module: a shared library exporting
//   extern "C" int32_t HookAol(int32_t set);
// loaded at start. Without it a built-in replacement answers: on Linux
// nothing stops the user's session from ending while AOL runs, so setting
// the hook succeeds and does nothing.

#include <string>

#include "platform/haltwick/ShutdownHook.h"

inline constexpr const char* kHaltwickFileName = "haltwick.so";
inline constexpr const char* kHaltwickVariable = "ORVANDILE_HALTWICK";
inline constexpr const char* kHookAolSymbol = "HookAol";

using HookAolFn = int32_t (*)(int32_t);

class HaltwickModule final : public ShutdownHook {
 public:
  // Loads the module at path; the built-in replacement serves when the file
  // is missing, does not load, or lacks HookAol. The module stays loaded for
  // the rest of the process, since a worker may still be inside it at exit.
  explicit HaltwickModule(const std::string& path);
  HaltwickModule(const HaltwickModule&) = delete;
  HaltwickModule& operator=(const HaltwickModule&) = delete;

  // True when HookAol comes from a module, not the built-in replacement.
  bool FromModule() const { return hookAol_ != nullptr; }
  int32_t HookAol(int32_t set) override;

 private:
  HookAolFn hookAol_ = nullptr;
};

// Where the program loads the module from: beside the executable, or the
// file $ORVANDILE_HALTWICK names, unless the process runs with raised
// privileges (then only beside the executable).
std::string HaltwickPath();

// The replacement alone: every call succeeds and does nothing.
ShutdownHook& BuiltInShutdownHook();
