#pragma once
// The windows of the AOL client that the settings name: the desktop's own
// for a native client, the Wine bridge's for a Windows program (whose
// classes, document windows and captions only Wine's side can see). The
// choice follows the settings at each call, so that the options dialog's
// OK takes effect on the next tick; a new Wine program or prefix gets a
// new bridge.

#include <functional>
#include <memory>
#include <string>

#include "platform/windows/WindowSystem.h"
#include "settings/Settings.h"

// Says a text to the user (once a run is the caller's affair).
using UserTold = std::function<void(const std::string& text)>;

// Opens the window system of a Windows client: Wine's program and prefix,
// and what to call when its bridge cannot start (true: the Wine program is
// not there; false: the bridge ended at once).
using WineWindowsOpener = std::function<std::unique_ptr<WindowSystem>(
    const std::string& wineProgram, const std::string& prefix, std::function<void(bool wineMissing)> notStarted)>;

// What the user is told when a Windows client's bridge cannot start.
std::string WineMissingText(const std::string& wineProgram);
std::string BridgeEndedText(const std::string& prefix);

class AolWindowSystem final : public WindowSystem {
 public:
  // Without an opener every client is served by the desktop's backend.
  // `tell` hears, in French, why a bridge could not start.
  AolWindowSystem(WindowSystem& desktop, WineWindowsOpener openWine, const Settings& settings, UserTold tell = {});

  // The backend that serves the client of the settings now.
  WindowSystem& Current();

  bool CanSee() override { return Current().CanSee(); }
  WindowHandle FindWindow(const std::optional<std::string>& className,
                          const std::optional<std::string>& caption) override {
    return Current().FindWindow(className, caption);
  }
  std::vector<WindowHandle> TopLevelWindows() override { return Current().TopLevelWindows(); }
  std::vector<WindowHandle> Descendants(WindowHandle window) override { return Current().Descendants(window); }
  std::string Caption(WindowHandle window) override { return Current().Caption(window); }
  std::string ClassName(WindowHandle window) override { return Current().ClassName(window); }
  WindowHandle Parent(WindowHandle window) override { return Current().Parent(window); }
  bool IsWindow(WindowHandle window) override { return Current().IsWindow(window); }
  bool IsVisible(WindowHandle window) override { return Current().IsVisible(window); }
  void Show(WindowHandle window) override { Current().Show(window); }
  void Hide(WindowHandle window) override { Current().Hide(window); }
  void BringToForeground(WindowHandle window) override { Current().BringToForeground(window); }
  void SetFocus(WindowHandle window) override { Current().SetFocus(window); }
  bool TypeText(WindowHandle window, std::u32string_view text) override { return Current().TypeText(window, text); }
  bool StartTyping(WindowHandle window, std::u32string_view text) override {
    return Current().StartTyping(window, text);
  }
  TypingOutcome TypingResult() override { return Current().TypingResult(); }
  bool Close(WindowHandle window) override { return Current().Close(window); }
  int OwnerProcessId(WindowHandle window) override { return Current().OwnerProcessId(window); }
  bool TerminateOwner(WindowHandle window) override { return Current().TerminateOwner(window); }

 private:
  WindowSystem& desktop_;
  WineWindowsOpener openWine_;
  const Settings& settings_;
  UserTold tell_;
  std::unique_ptr<WindowSystem> wine_;
  std::string wineProgram_;
  std::string winePrefix_;
};
