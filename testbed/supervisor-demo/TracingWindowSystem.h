#pragma once
// A WindowSystem that passes every call on and reports, on the demo's
// console, what the supervisor does to AOL's windows. Typed characters are
// counted, never shown.

#include "platform/windows/WindowSystem.h"

#include <functional>
#include <string>

class TracingWindowSystem final : public WindowSystem {
 public:
  TracingWindowSystem(WindowSystem& inner, std::function<void(const std::string&)> say)
      : inner_(inner), say_(std::move(say)) {}

  WindowHandle FindWindow(const std::optional<std::string>& className,
                          const std::optional<std::string>& caption) override {
    return inner_.FindWindow(className, caption);
  }
  std::vector<WindowHandle> TopLevelWindows() override { return inner_.TopLevelWindows(); }
  std::vector<WindowHandle> Descendants(WindowHandle w) override { return inner_.Descendants(w); }
  std::string Caption(WindowHandle w) override { return inner_.Caption(w); }
  std::string ClassName(WindowHandle w) override { return inner_.ClassName(w); }
  WindowHandle Parent(WindowHandle w) override { return inner_.Parent(w); }
  bool IsWindow(WindowHandle w) override { return inner_.IsWindow(w); }
  bool IsVisible(WindowHandle w) override { return inner_.IsVisible(w); }
  void Show(WindowHandle w) override;
  void Hide(WindowHandle w) override;
  void BringToForeground(WindowHandle w) override { inner_.BringToForeground(w); }
  void SetFocus(WindowHandle w) override { inner_.SetFocus(w); }
  bool TypeText(WindowHandle w, std::u32string_view text) override;
  bool Close(WindowHandle w) override;
  int OwnerProcessId(WindowHandle w) override { return inner_.OwnerProcessId(w); }
  bool TerminateOwner(WindowHandle w) override { return inner_.TerminateOwner(w); }
  bool CanSee() override { return inner_.CanSee(); }

 private:
  WindowSystem& inner_;
  std::function<void(const std::string&)> say_;
};
