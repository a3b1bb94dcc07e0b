#pragma once
// Where the dialog's keys move the focus, among the template's controls in
// their order: the first tab stop at opening, and the arrow keys within a
// group (from a control of the Group style to the next one), wrapping
// around. Only controls that can take the focus count.

#include <QWidget>

#include "platform/ui/DialogTemplate.h"

class CDialog;

// Edits, lists, sliders and the like keep the arrow keys for themselves.
bool WantsArrowKeys(ControlKind kind);

// The first enabled, shown tab stop, or null.
QWidget* FirstTabStop(const CDialog& dialog);

// The next (or previous) control of from's group that can take the focus;
// from itself when there is none.
QWidget* NextInGroup(const CDialog& dialog, QWidget* from, bool backward);

// The template's control of a widget, or null.
const ControlTemplate* ControlOf(const CDialog& dialog, const QWidget* widget);
