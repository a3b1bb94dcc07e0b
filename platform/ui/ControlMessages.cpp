#include "platform/ui/ControlMessages.h"

#include <QListWidget>
#include <string>

#include "platform/ui/Controls.h"
#include "platform/ui/UpDownControl.h"

namespace {

std::string TextOf(LPARAM lParam) {
  const char* text = reinterpret_cast<const char*>(lParam);
  return text != nullptr ? std::string(text) : std::string();
}

std::optional<LRESULT> ListBoxMessage(QListWidget* widget, UINT message, WPARAM wParam, LPARAM lParam) {
  CListBox list;
  list.Attach(widget);
  switch (message) {
    case LB_RESETCONTENT:
      list.ResetContent();
      return 0;
    case LB_ADDSTRING:
      return list.AddString(TextOf(lParam));
    case LB_INSERTSTRING:
      return list.InsertString(static_cast<int>(static_cast<intptr_t>(wParam)), TextOf(lParam));
    case LB_GETCOUNT:
      return list.GetCount();
    default:
      return std::nullopt;
  }
}

int16_t LowWord(LPARAM lParam) { return static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam))); }
int16_t HighWord(LPARAM lParam) { return static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lParam))); }

std::optional<LRESULT> UpDownMessage(UpDownControl* widget, UINT message, LPARAM lParam) {
  CSpinButtonCtrl spin;
  spin.Attach(widget);
  switch (message) {
    case UDM_SETRANGE:  // low word the upper bound, high word the lower one
      spin.SetRange(HighWord(lParam), LowWord(lParam));
      return 0;
    case UDM_GETRANGE: {
      int lower = 0;
      int upper = 0;
      spin.GetRange(lower, upper);
      return MAKELPARAM(static_cast<uint16_t>(upper), static_cast<uint16_t>(lower));
    }
    case UDM_SETPOS:
      spin.SetPos(LowWord(lParam));
      return 0;
    case UDM_GETPOS:
      return spin.GetPos();
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<LRESULT> ControlMessage(QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam) {
  if (auto* list = qobject_cast<QListWidget*>(widget)) {
    return ListBoxMessage(list, message, wParam, lParam);
  }
  if (auto* upDown = qobject_cast<UpDownControl*>(widget)) {
    return UpDownMessage(upDown, message, lParam);
  }
  return std::nullopt;
}
