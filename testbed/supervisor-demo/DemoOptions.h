#pragma once
// The supervisor demo's command line.

#include <optional>
#include <string>

struct DemoOptions {
  int seconds = 30;                  // how long the demo runs
  std::optional<int> signOffAfter;   // SIGUSR1 to aolsim after this many seconds
  std::optional<int> toggleAfter;    // ToggleAolWindow after this many seconds
  std::optional<int> killAfter;      // KillAolProcess after this many seconds
  std::optional<std::string> login;
  std::optional<std::string> password;
  bool hideAol = false;
  bool forceRouteDialer = false;
  bool useRegistry = true;           // load the stored settings first
};

// False, with a reason or the usage, on a bad command line.
bool ParseDemoOptions(int argc, char** argv, DemoOptions* options, std::string* message);

inline constexpr const char* kDemoUsage =
    "usage: orvandile-supervisor-demo [--seconds N] [--signoff-after N] [--toggle-after N]\n"
    "           [--kill-after N] [--login NAME] [--password TEXT] [--hide-aol]\n"
    "           [--force-route-dialer] [--no-registry]\n";
