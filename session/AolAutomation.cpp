#include "session/AolAutomation.h"

#include "platform/windows/Utf8.h"
#include "session/AolTexts.h"

#include <unistd.h>

WindowHandle AolAutomation::FindAolMainWindow() {
  // Every window had a class where AOL ran; here a window without one would
  // match an empty name, and be taken for AOL (and killed with it).
  const std::string& frameClass = settings_.AolString(kAolFrameName);
  if (frameClass.empty()) return kNoWindow;
  return windows_.FindWindow(frameClass, std::nullopt);
}

void AolAutomation::FindAolWindows(WindowHandle aolMainWindow) {
  for (WindowHandle window : windows_.Descendants(aolMainWindow)) ClassifyAolWindow(window);
}

bool AolAutomation::ClassifyAolWindow(WindowHandle window) {
  const std::string caption = windows_.Caption(window);
  const std::string className = windows_.ClassName(window);
  if (!caption.empty()) {
    const bool signOnCaption = BeginsWith(caption, settings_.AolString(kAolConnectionString)) ||
                               BeginsWith(caption, settings_.AolString(kAolDeConnectionString));
    const std::string& welcome = settings_.AolString(kAolConnectionedString);
    if (signOnCaption && BeginsWith(className, kAolChildClass)) {
      if (state_.launchPending) {
        state_.typePasswordPending = 1;
        state_.launchPending = 0;
      }
      aol_.signOnWindow = window;
    } else if (BeginsWith(caption, welcome) ||
               BeginsWith(WithoutFirstCharacter(caption), welcome)) {
      state_.connectedCaptionSeen = 1;
    } else if (BeginsWith(caption, kPasswordSavedNotice) &&
               BeginsWith(className, kAolStaticClass)) {
      aol_.passwordSavedSeen = 1;
    }
    return true;
  }
  if (BeginsWith(className, kAolEditClass) && aol_.signOnWindow != kNoWindow &&
      windows_.Parent(window) == aol_.signOnWindow) {
    aol_.passwordSavedSeen = 0;
    aol_.passwordEdit = window;
  }
  return true;
}

bool AolAutomation::TypePassword() {
  const WindowHandle field = aol_.passwordEdit;
  windows_.SetFocus(field);
  return windows_.TypeText(field, DecodeUtf8(settings_.password) + U'\r');
}

void AolAutomation::ToggleAolWindow() {
  const WindowHandle aol = FindAolMainWindow();
  if (aol == kNoWindow) return;
  const char* text = kShowAolText;
  if (windows_.IsVisible(aol)) {
    windows_.Hide(aol);
  } else {
    windows_.Show(aol);
    windows_.BringToForeground(aol);
    text = kHideAolText;
  }
  surface_.SetShowAolButtonText(text);
  surface_.SetShowAolMenuText(text);
}

bool AolAutomation::KillAolProcess(WindowHandle aolMainWindow) {
  const int pid = windows_.OwnerProcessId(aolMainWindow);
  // Never a pid that would reach more than one process, nor ourselves.
  if (pid > 1 && pid != getpid()) processes_.Kill(pid);
  return windows_.Close(aolMainWindow);
}
