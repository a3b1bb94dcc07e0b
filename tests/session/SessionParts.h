#pragma once
// What a session context is made of in the session tests: AOL's windows in
// memory, a launcher that records, the main window's face, the settings and
// AOL's windows.

#include "session/SessionContext.h"
#include "session/testing/FakeProcesses.h"
#include "tests/session/AolWorld.h"
#include "tests/session/SessionFakes.h"

struct SessionParts {
  AolWorld world;
  FakeProcesses processes;
  FakeSurface surface;
  Settings settings;
  AolWindows aol;

  SessionContext Context() { return SessionContext{world.windows, processes, surface, settings, aol}; }
};
