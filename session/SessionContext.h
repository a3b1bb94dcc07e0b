#pragma once
// What the supervisor, the AOL automation and the commands work on together:
// the windows they read and drive, the processes they start and end, the
// main window's face, the settings and AOL's windows. The session's flags
// are the supervisor's own.

#include "platform/windows/WindowSystem.h"
#include "session/AolWindows.h"
#include "session/MainWindowSurface.h"
#include "session/ProcessControl.h"
#include "settings/Settings.h"

struct SessionContext {
  WindowSystem& windows;
  ProcessControl& processes;
  MainWindowSurface& surface;
  const Settings& settings;
  AolWindows& aol;
};
