#pragma once
// Windows kept in memory, for unit tests: the test builds the tree, the code
// under test works on it through WindowSystem, and the test reads back what
// was done (keys typed, windows closed, focus) in the order it happened.

#include "platform/windows/WindowSystem.h"

#include <map>
#include <string>
#include <vector>

class MemoryWindowSystem final : public WindowSystem {
 public:
  struct Window {
    WindowHandle parent = kNoWindow;
    std::string className;
    std::string caption;
    bool visible = true;
    int pid = -1;
    std::vector<WindowHandle> children;
  };

  // One thing done to a window, as the recorded history shows it.
  struct Action {
    enum Kind { kFocus, kCharacter, kEnter, kClose, kShow, kHide, kForeground } kind;
    WindowHandle window;
    char32_t character = 0;
    bool operator==(const Action&) const = default;
  };

  // Adds a window under parent (kNoWindow for a top-level one), on top of its siblings.
  WindowHandle Add(WindowHandle parent, std::string className, std::string caption,
                   int pid = -1);
  // Removes a window and everything under it.
  void Remove(WindowHandle window);
  void SetCaption(WindowHandle window, std::string caption);

  const std::vector<Action>& Actions() const { return actions_; }
  void ClearActions() { actions_.clear(); }
  // The characters typed into a window, as UTF-8.
  std::string TypedText(WindowHandle window) const;
  // A close request removes the window unless the test keeps it.
  void SetCloseRemoves(bool removes) { closeRemoves_ = removes; }
  // A text holding one of these characters is refused whole, as a keyboard
  // that cannot make them refuses it.
  void SetUntypable(std::u32string characters) { untypable_ = std::move(characters); }
  // A receiver that reads its keys in its own time: the keys of a text
  // started from now on are recorded at once, but its outcome stays under
  // way until the test gives it.
  void HoldTypingOutcomes() { holdOutcomes_ = true; }
  void GiveTypingOutcome(TypingOutcome outcome) { held_ = outcome; }

  // A blind system sees no window, as a Wine bridge on its way up.
  void SetBlind(bool blind) { blind_ = blind; }

  bool CanSee() override { return !blind_; }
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
  bool TypeText(WindowHandle window, std::u32string_view text) override;
  bool StartTyping(WindowHandle window, std::u32string_view text) override;
  TypingOutcome TypingResult() override;
  bool Close(WindowHandle window) override;
  int OwnerProcessId(WindowHandle window) override;

 private:
  Window* Find(WindowHandle window);
  void Record(Action::Kind kind, WindowHandle window, char32_t character = 0);

  std::map<WindowHandle, Window> windows_;
  std::vector<WindowHandle> topLevel_;  // bottom of the stack first
  std::vector<Action> actions_;
  WindowHandle next_ = 1;
  bool closeRemoves_ = true;
  bool blind_ = false;
  std::u32string untypable_;
  bool holdOutcomes_ = false;
  TypingOutcome held_ = TypingOutcome::kNotTyped;
};
