#include "testbed/supervisor-demo/TracingWindowSystem.h"

void TracingWindowSystem::Show(WindowHandle w) {
  say_("AOL's window shown");
  inner_.Show(w);
}

void TracingWindowSystem::Hide(WindowHandle w) {
  if (inner_.IsVisible(w)) say_("AOL's window hidden");
  inner_.Hide(w);
}

bool TracingWindowSystem::TypeText(WindowHandle w, std::u32string_view text) {
  const bool whole = inner_.TypeText(w, text);
  const bool enter = !text.empty() && text.back() == U'\r';
  const std::string count = std::to_string(text.size() - (enter ? 1 : 0)) + " characters";
  say_(whole ? "password typed: " + count + (enter ? ", then Enter" : "")
             : "password not typed: its " + count + " could not all be typed");
  return whole;
}

bool TracingWindowSystem::Close(WindowHandle w) {
  const std::string caption = inner_.Caption(w);
  const bool sent = inner_.Close(w);
  say_("closed the window \"" + caption + "\"");
  return sent;
}
