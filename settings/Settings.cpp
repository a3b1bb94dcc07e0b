#include "settings/Settings.h"

#include <cstdlib>

std::string DefaultWinePrefix() {
  // Wine's own rule, so that the default is the prefix the user's wine uses.
  const char* chosen = std::getenv("WINEPREFIX");
  if (chosen != nullptr && *chosen != '\0') return chosen;
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.wine";
}
