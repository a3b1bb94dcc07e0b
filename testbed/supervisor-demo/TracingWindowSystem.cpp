#include "testbed/supervisor-demo/TracingWindowSystem.h"

void TracingWindowSystem::Show(WindowHandle w) {
  say_("AOL's window shown");
  inner_.Show(w);
}

void TracingWindowSystem::Hide(WindowHandle w) {
  if (inner_.IsVisible(w)) say_("AOL's window hidden");
  inner_.Hide(w);
}

void TracingWindowSystem::TypeCharacter(WindowHandle w, char32_t c) {
  ++typed_;
  inner_.TypeCharacter(w, c);
}

void TracingWindowSystem::TypeEnter(WindowHandle w) {
  say_("password typed: " + std::to_string(typed_) + " characters, then Enter");
  typed_ = 0;
  inner_.TypeEnter(w);
}

bool TracingWindowSystem::Close(WindowHandle w) {
  const std::string caption = inner_.Caption(w);
  const bool sent = inner_.Close(w);
  say_("closed the window \"" + caption + "\"");
  return sent;
}
