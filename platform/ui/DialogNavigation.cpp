#include "platform/ui/DialogNavigation.h"

#include "platform/ui/Dialog.h"

namespace {

bool CanTakeFocus(const QWidget* widget) {
  return widget != nullptr && widget->isEnabled() && !widget->isHidden() && widget->focusPolicy() != Qt::NoFocus;
}

bool StartsGroup(const DialogTemplate& t, std::size_t index) {
  return index == 0 || (t.controls[index].style & ctl::Group) != 0;
}

std::size_t IndexOf(const CDialog& dialog, const QWidget* widget) {
  const std::size_t count = dialog.Template().controls.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (dialog.ControlWidget(i) == widget) {
      return i;
    }
  }
  return count;
}

}  // namespace

bool WantsArrowKeys(ControlKind kind) {
  switch (kind) {
    case ControlKind::Edit:
    case ControlKind::ListBox:
    case ControlKind::ListView:
    case ControlKind::DropDownList:
    case ControlKind::Slider:
    case ControlKind::UpDown:
      return true;
    default:
      return false;
  }
}

QWidget* FirstTabStop(const CDialog& dialog) {
  const DialogTemplate& t = dialog.Template();
  for (std::size_t i = 0; i < t.controls.size(); ++i) {
    QWidget* widget = dialog.ControlWidget(i);
    if ((t.controls[i].style & ctl::TabStop) != 0 && CanTakeFocus(widget)) {
      return widget;
    }
  }
  return nullptr;
}

QWidget* NextInGroup(const CDialog& dialog, QWidget* from, bool backward) {
  const DialogTemplate& t = dialog.Template();
  const std::size_t count = t.controls.size();
  const std::size_t at = IndexOf(dialog, from);
  if (at == count) {
    return from;
  }
  std::size_t first = at;
  while (!StartsGroup(t, first)) {
    --first;
  }
  std::size_t end = at + 1;
  while (end < count && !StartsGroup(t, end)) {
    ++end;
  }
  const std::size_t size = end - first;
  for (std::size_t step = 1; step < size; ++step) {
    const std::size_t offset = backward ? size - step : step;
    QWidget* candidate = dialog.ControlWidget(first + (at - first + offset) % size);
    if (CanTakeFocus(candidate)) {
      return candidate;
    }
  }
  return from;
}

const ControlTemplate* ControlOf(const CDialog& dialog, const QWidget* widget) {
  const std::size_t at = IndexOf(dialog, widget);
  return at < dialog.Template().controls.size() ? &dialog.Template().controls[at] : nullptr;
}
