#include "platform/ui/WidgetText.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "platform/ui/TextFit.h"

QString ToQt(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

std::string ToUtf8(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void SetWidgetText(QWidget* widget, const std::string& text) {
  if (widget == nullptr) {
    return;
  }
  const QString value = ToQt(text);
  if (SetTextInBox(widget, value)) {
    return;
  }
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->setText(value);
  } else if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) {
    QString plain = value;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // A multi-line edit does not notify the text the program gives it; a
    // one-line edit does, as on Windows.
    const QSignalBlocker quiet(multi);
    multi->setPlainText(plain);
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(value);
  } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    group->setTitle(value);
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(value);
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    if (combo->isEditable()) {
      combo->setEditText(value);
    }
  } else if (widget->isWindow()) {
    widget->setWindowTitle(value);
  }
}

std::string GetWidgetText(const QWidget* widget) {
  if (widget == nullptr) {
    return {};
  }
  if (auto* edit = qobject_cast<const QLineEdit*>(widget)) {
    return ToUtf8(edit->text());
  }
  if (const std::optional<QString> whole = WholeTextOf(widget)) {
    return ToUtf8(*whole);
  }
  if (auto* multi = qobject_cast<const QPlainTextEdit*>(widget)) {
    QString plain = multi->toPlainText();
    plain.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return ToUtf8(plain);
  }
  if (auto* button = qobject_cast<const QAbstractButton*>(widget)) {
    return ToUtf8(button->text());
  }
  if (auto* group = qobject_cast<const QGroupBox*>(widget)) {
    return ToUtf8(group->title());
  }
  if (auto* label = qobject_cast<const QLabel*>(widget)) {
    return ToUtf8(label->text());
  }
  if (auto* combo = qobject_cast<const QComboBox*>(widget)) {
    return ToUtf8(combo->currentText());
  }
  if (widget->isWindow()) {
    return ToUtf8(widget->windowTitle());
  }
  return {};
}
