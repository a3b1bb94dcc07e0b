#include "session/AolWindowSystem.h"

#include "session/AolCommandLine.h"

AolWindowSystem::AolWindowSystem(WindowSystem& desktop, WineWindowsOpener openWine, const Settings& settings)
    : desktop_(desktop), openWine_(std::move(openWine)), settings_(settings) {}

WindowSystem& AolWindowSystem::Current() {
  if (!openWine_ || !AolRunsUnderWine(settings_)) return desktop_;
  if (!wine_ || wineProgram_ != settings_.wineProgram || winePrefix_ != settings_.winePrefix) {
    // The bridge of the prefix before ends with its window system.
    wine_.reset();
    wine_ = openWine_(settings_.wineProgram, settings_.winePrefix);
    wineProgram_ = settings_.wineProgram;
    winePrefix_ = settings_.winePrefix;
  }
  return wine_ ? *wine_ : desktop_;
}
