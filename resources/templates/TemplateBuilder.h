#pragma once
// Shorthand for writing the templates as tables.

#include <string>

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/MessageBox.h"

namespace templates {

inline ControlTemplate Control(int id, ControlKind kind, std::string text, uint32_t style, int x, int y, int cx,
                               int cy, int imageId = 0) {
  return ControlTemplate{id, kind, std::move(text), style, DialogUnitRect{x, y, cx, cy}, imageId};
}

// Edits carry the border, tab stop and horizontal scrolling that a resource
// editor gives them.
constexpr uint32_t kEdit = ctl::Border | ctl::TabStop | ctl::AutoHScroll;

}  // namespace templates
