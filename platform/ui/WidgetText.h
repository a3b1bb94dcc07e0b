#pragma once
// The text of any control kind, as GetWindowText and SetWindowText see it.
// Multi-line edits hold "\r\n" line breaks, as they do on Windows.

#include <QString>
#include <QWidget>
#include <string>

// UTF-8 bytes to Qt's text and back.
QString ToQt(const std::string& text);
std::string ToUtf8(const QString& text);

void SetWidgetText(QWidget* widget, const std::string& text);
std::string GetWidgetText(const QWidget* widget);
