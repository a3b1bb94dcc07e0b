#include "platform/windows/testing/MemoryWindowSystem.h"

#include "platform/windows/Utf8.h"

#include <algorithm>

WindowHandle MemoryWindowSystem::Add(WindowHandle parent, std::string className,
                                     std::string caption, int pid) {
  const WindowHandle handle = next_++;
  Window window;
  window.parent = parent;
  window.className = std::move(className);
  window.caption = TruncateUtf8(caption, kMaxCaptionBytes);
  window.pid = pid;
  windows_[handle] = std::move(window);
  if (Window* up = Find(parent)) {
    up->children.push_back(handle);
  } else {
    windows_[handle].parent = kNoWindow;
    topLevel_.push_back(handle);
  }
  return handle;
}

void MemoryWindowSystem::Remove(WindowHandle handle) {
  Window* window = Find(handle);
  if (!window) return;
  for (WindowHandle child : std::vector<WindowHandle>(window->children)) Remove(child);
  auto& siblings = window->parent == kNoWindow ? topLevel_ : windows_[window->parent].children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), handle), siblings.end());
  windows_.erase(handle);
}

void MemoryWindowSystem::SetCaption(WindowHandle handle, std::string caption) {
  if (Window* window = Find(handle)) window->caption = TruncateUtf8(caption, kMaxCaptionBytes);
}

std::string MemoryWindowSystem::TypedText(WindowHandle window) const {
  std::string text;
  for (const Action& action : actions_) {
    if (action.kind == Action::kCharacter && action.window == window) {
      AppendUtf8(text, action.character);
    }
  }
  return text;
}

WindowHandle MemoryWindowSystem::FindWindow(const std::optional<std::string>& className,
                                            const std::optional<std::string>& caption) {
  if (blind_) return kNoWindow;
  for (WindowHandle handle : TopLevelWindows()) {
    const Window& window = windows_[handle];
    if (className && window.className != *className) continue;
    if (caption && window.caption != *caption) continue;
    return handle;
  }
  return kNoWindow;
}

std::vector<WindowHandle> MemoryWindowSystem::TopLevelWindows() {
  return std::vector<WindowHandle>(topLevel_.rbegin(), topLevel_.rend());
}

std::vector<WindowHandle> MemoryWindowSystem::Descendants(WindowHandle handle) {
  std::vector<WindowHandle> out;
  const Window* window = Find(handle);
  if (!window) return out;
  for (WindowHandle child : window->children) {
    out.push_back(child);
    std::vector<WindowHandle> below = Descendants(child);
    out.insert(out.end(), below.begin(), below.end());
  }
  return out;
}

std::string MemoryWindowSystem::Caption(WindowHandle handle) {
  const Window* window = Find(handle);
  return window ? window->caption : std::string();
}

std::string MemoryWindowSystem::ClassName(WindowHandle handle) {
  const Window* window = Find(handle);
  return window ? window->className : std::string();
}

WindowHandle MemoryWindowSystem::Parent(WindowHandle handle) {
  const Window* window = Find(handle);
  return window ? window->parent : kNoWindow;
}

bool MemoryWindowSystem::IsWindow(WindowHandle handle) { return Find(handle) != nullptr; }

bool MemoryWindowSystem::IsVisible(WindowHandle handle) {
  for (const Window* window = Find(handle); window; window = Find(window->parent)) {
    if (!window->visible) return false;
  }
  return IsWindow(handle);
}

void MemoryWindowSystem::Show(WindowHandle handle) {
  if (Window* window = Find(handle)) {
    window->visible = true;
    Record(Action::kShow, handle);
  }
}

void MemoryWindowSystem::Hide(WindowHandle handle) {
  if (Window* window = Find(handle)) {
    window->visible = false;
    Record(Action::kHide, handle);
  }
}

void MemoryWindowSystem::BringToForeground(WindowHandle handle) {
  if (!Find(handle)) return;
  if (Parent(handle) == kNoWindow) {
    topLevel_.erase(std::remove(topLevel_.begin(), topLevel_.end(), handle), topLevel_.end());
    topLevel_.push_back(handle);
  }
  Record(Action::kForeground, handle);
}

void MemoryWindowSystem::SetFocus(WindowHandle handle) {
  if (Find(handle)) Record(Action::kFocus, handle);
}

bool MemoryWindowSystem::TypeText(WindowHandle handle, std::u32string_view text) {
  if (!Find(handle)) return false;
  if (text.find_first_of(untypable_) != std::u32string_view::npos) return false;
  for (char32_t character : text) {
    if (character == U'\r') {
      Record(Action::kEnter, handle);
    } else {
      Record(Action::kCharacter, handle, character);
    }
  }
  return true;
}

bool MemoryWindowSystem::StartTyping(WindowHandle handle, std::u32string_view text) {
  if (!holdOutcomes_) return WindowSystem::StartTyping(handle, text);
  if (held_ == TypingOutcome::kUnderWay || !Find(handle)) return false;
  held_ = TypeText(handle, text) ? TypingOutcome::kUnderWay : TypingOutcome::kNotTyped;
  return true;
}

TypingOutcome MemoryWindowSystem::TypingResult() {
  return holdOutcomes_ ? held_ : WindowSystem::TypingResult();
}

bool MemoryWindowSystem::Close(WindowHandle handle) {
  if (!Find(handle)) return false;
  Record(Action::kClose, handle);
  if (closeRemoves_) Remove(handle);
  return true;
}

int MemoryWindowSystem::OwnerProcessId(WindowHandle handle) {
  const Window* window = Find(handle);
  return window ? window->pid : -1;
}

MemoryWindowSystem::Window* MemoryWindowSystem::Find(WindowHandle handle) {
  auto it = windows_.find(handle);
  return it == windows_.end() ? nullptr : &it->second;
}

void MemoryWindowSystem::Record(Action::Kind kind, WindowHandle window, char32_t character) {
  actions_.push_back(Action{kind, window, character});
}
