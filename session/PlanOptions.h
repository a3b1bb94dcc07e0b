#pragma once
// The route plans' options from the settings: the one place they are made,
// for the session's set-up and tear-down, the commands and a new card.

#include "netinfo/RoutePlans.h"
#include "settings/Settings.h"

inline RoutePlanOptions PlanOptionsOf(const Settings& settings) {
  return RoutePlanOptions{.routeLocal = settings.routeLocal, .rtc = settings.rtc};
}
