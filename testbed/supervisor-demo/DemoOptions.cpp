#include "testbed/supervisor-demo/DemoOptions.h"

#include <cstdlib>

namespace {

bool ReadCount(const std::string& text, int* out) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || value < 0 || value > 86400) return false;
  *out = static_cast<int>(value);
  return true;
}

}  // namespace

bool ParseDemoOptions(int argc, char** argv, DemoOptions* o, std::string* message) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    int count = 0;
    if (arg == "--hide-aol") {
      o->hideAol = true;
    } else if (arg == "--force-route-dialer") {
      o->forceRouteDialer = true;
    } else if (arg == "--no-registry") {
      o->useRegistry = false;
    } else if (arg == "--login" && hasValue) {
      o->login = argv[++i];
    } else if (arg == "--password" && hasValue) {
      o->password = argv[++i];
    } else if (hasValue && ReadCount(argv[i + 1], &count) &&
               (arg == "--seconds" || arg == "--signoff-after" || arg == "--toggle-after" ||
                arg == "--kill-after")) {
      ++i;
      if (arg == "--seconds") o->seconds = count;
      if (arg == "--signoff-after") o->signOffAfter = count;
      if (arg == "--toggle-after") o->toggleAfter = count;
      if (arg == "--kill-after") o->killAfter = count;
    } else {
      *message = "bad argument " + arg + "\n" + kDemoUsage;
      return false;
    }
  }
  return true;
}
