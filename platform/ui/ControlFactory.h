#pragma once
// Makes the widget of one template control, placed and styled as the
// template says, and wires its user events to the owner's handlers.

#include <QWidget>

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/DialogUnits.h"

// What a dialog hears from its controls, in Windows terms.
class ControlEvents {
 public:
  virtual ~ControlEvents() = default;
  virtual void ControlCommand(int id, unsigned code) = 0;               // WM_COMMAND
  virtual void ControlNotify(int id, int code, int item, int column) = 0;  // WM_NOTIFY
  virtual void ControlScroll(QWidget* control, unsigned code, int pos) = 0;  // WM_HSCROLL
};

// previous is the control made just before (the buddy of an auto-buddy up-down).
QWidget* CreateControl(const ControlTemplate& control, QWidget* parent, const DialogUnits& units,
                       ControlEvents& events, QWidget* previous);

// Decorations go under the other controls, whatever their place in the
// template, so that they never take a click meant for what they surround.
bool IsDecoration(const ControlTemplate& control);
