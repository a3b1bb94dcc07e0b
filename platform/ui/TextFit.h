#pragma once
// A one-line label's or a check box's text kept inside the control's box.
// The dialog font stands for a bitmap font that ran a little narrower, and
// the layouts were made to its measure: a text that does not fit is set in a
// narrower cut of the font, at most a tenth narrower, and past that elided,
// the whole text in its tooltip. The box keeps the template's size, so a text
// never runs into the frame or the line beside it.

#include <QString>
#include <optional>

class QWidget;

// Marks the control and fits the text it shows now.
void KeepTextInBox(QWidget* control);
// Gives a marked control a text, fitted; false, with nothing done, for a
// control that is not marked.
bool SetTextInBox(QWidget* control, const QString& text);
// The whole text of a marked control whose text is shown elided.
std::optional<QString> WholeTextOf(const QWidget* control);
