#pragma once
// The numbered messages a control window takes by its kind, as Windows'
// control classes do: LB_* for list boxes, UDM_* for up-down controls. They
// come through SendMessage or SendDlgItemMessage, from any thread, and end in
// the same calls as the control's typed handle.

#include <QWidget>
#include <optional>

#include "platform/WinTypes.h"

// The message's result, or none when the widget's kind does not take it.
std::optional<LRESULT> ControlMessage(QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam);
