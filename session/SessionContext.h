#pragma once
// What the supervisor and the AOL automation work on together: the windows
// they read and drive, the processes they start and end, the main window's
// face, the settings, and the session's flags and AOL windows. The main
// window owns every part and hands both the same context.

#include "platform/windows/WindowSystem.h"
#include "session/AolWindows.h"
#include "session/MainWindowSurface.h"
#include "session/ProcessControl.h"
#include "session/SessionState.h"
#include "settings/Settings.h"

struct SessionContext {
  WindowSystem& windows;
  ProcessControl& processes;
  MainWindowSurface& surface;
  const Settings& settings;
  SessionState& state;
  AolWindows& aol;
};
