#pragma once
// What the last walks of AOL's windows found.

#include "platform/windows/WindowSystem.h"

#include <cstdint>

struct AolWindows {
  WindowHandle signOnWindow = kNoWindow;  // the last sign-on window recognised
  WindowHandle passwordEdit = kNoWindow;  // the last edit field directly under it
  uint8_t passwordSavedSeen = 0;          // AOL says it holds the password itself
};
