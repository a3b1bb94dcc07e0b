#include "platform/windows/WindowSystem.h"

// A backend whose typing is over on return.
bool WindowSystem::StartTyping(WindowHandle window, std::u32string_view text) {
  if (!IsWindow(window)) return false;
  typed_ = TypeText(window, text) ? TypingOutcome::kTyped : TypingOutcome::kNotTyped;
  return true;
}

TypingOutcome WindowSystem::TypingResult() { return typed_; }
