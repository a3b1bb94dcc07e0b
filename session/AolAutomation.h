#pragma once
// Driving the AOL client through its windows: recognise the sign-on window,
// the password field, the stored-password notice and the welcome window;
// type the password; show or hide AOL; end it.

#include "platform/windows/WindowSystem.h"
#include "session/SessionContext.h"

inline constexpr const char* kShowAolText = "Affiche AOL";
inline constexpr const char* kHideAolText = "Cache AOL";

// What a walk of AOL's windows saw, for the supervisor to act on; the
// windows it found are in the context's AolWindows.
struct AolWalk {
  bool signOnWindow = false;      // a sign-on window (AOLConnectionString, AOLDeConnectionString)
  bool connectedCaption = false;  // the welcome caption of a connected session
};

class AolAutomation {
 public:
  explicit AolAutomation(const SessionContext& session) : session_(session) {}

  // AOL's main window: a top-level window of the class AOLFrameName, any caption.
  WindowHandle FindAolMainWindow();
  // Classifies every descendant of AOL's main window, in tree order.
  AolWalk FindAolWindows(WindowHandle aolMainWindow);
  // Always true, so that a walk goes on to its end.
  bool ClassifyAolWindow(WindowHandle window, AolWalk& seen);
  // Focus on the password field, one key per character of Password, then
  // Enter, typed without waiting for the receiver: the outcome as far as it
  // is known on return (kUnderWay until the window system knows it).
  TypingOutcome TypePassword();
  // Shows AOL's main window when hidden, hides it when shown.
  void ToggleAolWindow();
  // Ends the process behind AOL's main window and asks the window to close.
  // True when the close request went out.
  bool KillAolProcess(WindowHandle aolMainWindow);

 private:
  const SessionContext session_;
};
