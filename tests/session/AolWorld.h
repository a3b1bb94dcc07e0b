#pragma once
// AOL's windows in memory, built the way the AOL client shows them.

#include "platform/windows/testing/MemoryWindowSystem.h"

#include <string>

struct AolWorld {
  MemoryWindowSystem windows;
  WindowHandle frame = kNoWindow;

  WindowHandle StartAol(int pid = 777) {
    frame = windows.Add(kNoWindow, "AOL Frame25", "America Online", pid);
    return frame;
  }
  // A sign-on window with its password field; returns the field.
  WindowHandle AddSignOn(const std::string& caption = "Connexion", bool notice = false) {
    const WindowHandle signOn = windows.Add(frame, "AOL Child", caption);
    if (notice) windows.Add(signOn, "_AOL_Static", "Mot de passe enregistré");
    return windows.Add(signOn, "_AOL_Edit", "");
  }
  WindowHandle AddWelcome(const std::string& caption = "Bienvenue, jean") {
    return windows.Add(frame, "AOL Child", caption);
  }
  void RemoveChildren() {
    for (WindowHandle child : windows.Descendants(frame)) {
      if (windows.Parent(child) == frame) windows.Remove(child);
    }
  }
};
