#pragma once
// The WindowSystem of a Windows program under Wine: its window classes,
// child and document windows exist only inside the wineserver, so they are
// read and driven from inside, through the Win32 bridge (BridgeClient).
//
// Walking a window's descendants is one exchange: the bridge sends every
// window's record (class, caption, parent, visibility) with the list, and
// the reads that follow within a moment are answered from it. A bridge that
// is not there reads as no window at all. Use it from one thread.

#include <memory>
#include <string>

#include "platform/windows/WindowSystem.h"
#include "platform/windows/wine/BridgeClient.h"

class WineWindowSystem final : public WindowSystem {
 public:
  WineWindowSystem(WinePlace place, BridgeBounds bounds = {}, BridgeClient::StartFailureReport onStartFailure = {});
  ~WineWindowSystem() override;

  // Only once the bridge has greeted.
  bool CanSee() override;
  WindowHandle FindWindow(const std::optional<std::string>& className,
                          const std::optional<std::string>& caption) override;
  std::vector<WindowHandle> TopLevelWindows() override;
  std::vector<WindowHandle> Descendants(WindowHandle window) override;
  std::string Caption(WindowHandle window) override;
  std::string ClassName(WindowHandle window) override;
  WindowHandle Parent(WindowHandle window) override;
  bool IsWindow(WindowHandle window) override;
  bool IsVisible(WindowHandle window) override;
  void Show(WindowHandle window) override;
  void Hide(WindowHandle window) override;
  void BringToForeground(WindowHandle window) override;
  void SetFocus(WindowHandle window) override;
  // False too for a character that the client's ANSI code page cannot hold
  // (nothing is typed then), and for a window whose thread does not answer.
  bool TypeText(WindowHandle window, std::u32string_view text) override;
  // Typed at once, within the bridge's bound on the window's thread: the
  // outcome is ready on return. A window that took some keys and left the
  // next one waiting has not read them (kNotRead).
  bool StartTyping(WindowHandle window, std::u32string_view text) override;
  TypingOutcome TypingResult() override { return typed_; }
  bool Close(WindowHandle window) override;
  // Windows processes are not this system's: always -1.
  int OwnerProcessId(WindowHandle window) override;
  bool TerminateOwner(WindowHandle window) override;

  BridgeClient& Bridge();

 private:
  struct Records;
  // One window's record: from the last reads when fresh, else from the bridge.
  std::optional<bridge::WindowRecord> Record(WindowHandle window);
  TypingOutcome Type(WindowHandle window, std::u32string_view text);
  std::unique_ptr<BridgeClient> bridge_;
  std::unique_ptr<Records> records_;
  TypingOutcome typed_ = TypingOutcome::kNotTyped;
};

// The bridge program, in the program's private folder (beside it in the
// build tree).
std::string WineBridgePath();
