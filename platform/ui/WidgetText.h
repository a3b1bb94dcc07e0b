#pragma once
// The text of any control kind, as GetWindowText and SetWindowText see it.
// Multi-line edits hold "\r\n" line breaks, as they do on Windows.

#include <QWidget>
#include <string>

void SetWidgetText(QWidget* widget, const std::string& text);
std::string GetWidgetText(const QWidget* widget);
