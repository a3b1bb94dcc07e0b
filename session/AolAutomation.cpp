#include "session/AolAutomation.h"

#include "platform/windows/Utf8.h"
#include "session/AolTexts.h"

#include <unistd.h>

WindowHandle AolAutomation::FindAolMainWindow() {
  // Every window had a class where AOL ran; here a window without one would
  // match an empty name, and be taken for AOL (and killed with it).
  const std::string& frameClass = session_.settings.AolString(kAolFrameName);
  if (frameClass.empty()) return kNoWindow;
  return session_.windows.FindWindow(frameClass, std::nullopt);
}

AolWalk AolAutomation::FindAolWindows(WindowHandle aolMainWindow) {
  AolWalk seen;
  for (WindowHandle window : session_.windows.Descendants(aolMainWindow)) ClassifyAolWindow(window, seen);
  return seen;
}

bool AolAutomation::ClassifyAolWindow(WindowHandle window, AolWalk& seen) {
  const std::string caption = session_.windows.Caption(window);
  const std::string className = session_.windows.ClassName(window);
  if (!caption.empty()) {
    const bool signOnCaption = BeginsWith(caption, session_.settings.AolString(kAolConnectionString)) ||
                               BeginsWith(caption, session_.settings.AolString(kAolDeConnectionString));
    const std::string& welcome = session_.settings.AolString(kAolConnectionedString);
    if (signOnCaption && BeginsWith(className, kAolChildClass)) {
      seen.signOnWindow = true;
      session_.aol.signOnWindow = window;
    } else if (BeginsWith(caption, welcome) ||
               BeginsWith(WithoutFirstCharacter(caption), welcome)) {
      seen.connectedCaption = true;
    } else if (BeginsWith(caption, kPasswordSavedNotice) &&
               BeginsWith(className, kAolStaticClass)) {
      session_.aol.passwordSavedSeen = 1;
    }
    return true;
  }
  if (BeginsWith(className, kAolEditClass) && session_.aol.signOnWindow != kNoWindow &&
      session_.windows.Parent(window) == session_.aol.signOnWindow) {
    session_.aol.passwordSavedSeen = 0;
    session_.aol.passwordEdit = window;
  }
  return true;
}

TypingOutcome AolAutomation::TypePassword() {
  const WindowHandle field = session_.aol.passwordEdit;
  session_.windows.SetFocus(field);
  if (!session_.windows.StartTyping(field, DecodeUtf8(session_.settings.password) + U'\r')) {
    return TypingOutcome::kNotTyped;
  }
  return session_.windows.TypingResult();
}

void AolAutomation::ToggleAolWindow() {
  const WindowHandle aol = FindAolMainWindow();
  if (aol == kNoWindow) return;
  const char* text = kShowAolText;
  if (session_.windows.IsVisible(aol)) {
    session_.windows.Hide(aol);
  } else {
    session_.windows.Show(aol);
    session_.windows.BringToForeground(aol);
    text = kHideAolText;
  }
  session_.surface.SetShowAolButtonText(text);
  session_.surface.SetShowAolMenuText(text);
}

bool AolAutomation::KillAolProcess(WindowHandle aolMainWindow) {
  // A client under Wine is ended from inside its prefix; a native one by its pid.
  if (!session_.windows.TerminateOwner(aolMainWindow)) {
    const int pid = session_.windows.OwnerProcessId(aolMainWindow);
    // Never a pid that would reach more than one process, nor ourselves.
    if (pid > 1 && pid != getpid()) session_.processes.Kill(pid);
  }
  return session_.windows.Close(aolMainWindow);
}
