#include "platform/ui/WindowsLook.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPalette>
#include <QStyleFactory>

#include "platform/ui/DialogUnits.h"

namespace {

const QColor face(212, 208, 200);

}  // namespace

void InstallWindowsLook() {
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows"))) {
    QApplication::setStyle(style);
  }
  QPalette palette;
  palette.setColor(QPalette::Window, face);
  palette.setColor(QPalette::Button, face);
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::AlternateBase, face);
  palette.setColor(QPalette::WindowText, Qt::black);
  palette.setColor(QPalette::ButtonText, Qt::black);
  palette.setColor(QPalette::Text, Qt::black);
  palette.setColor(QPalette::Light, Qt::white);
  palette.setColor(QPalette::Midlight, face);
  palette.setColor(QPalette::Mid, QColor(128, 128, 128));
  palette.setColor(QPalette::Dark, QColor(128, 128, 128));
  palette.setColor(QPalette::Shadow, QColor(64, 64, 64));
  palette.setColor(QPalette::Highlight, QColor(10, 36, 106));
  palette.setColor(QPalette::HighlightedText, Qt::white);
  palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128));
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(128, 128, 128));
  palette.setColor(QPalette::Disabled, QPalette::Text, QColor(128, 128, 128));
  palette.setColor(QPalette::Disabled, QPalette::Base, face);
  palette.setColor(QPalette::Disabled, QPalette::Light, Qt::white);
  QApplication::setPalette(palette);
  QApplication::setFont(ResolveFont("MS Sans Serif", 8));
}

void SetEditReadOnly(QWidget* edit, bool readOnly) {
  if (auto* line = qobject_cast<QLineEdit*>(edit)) {
    line->setReadOnly(readOnly);
  } else if (auto* multi = qobject_cast<QPlainTextEdit*>(edit)) {
    multi->setReadOnly(readOnly);
  } else {
    return;
  }
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Active, QPalette::Base, readOnly ? face : QApplication::palette().color(QPalette::Base));
  palette.setColor(QPalette::Inactive, QPalette::Base,
                   readOnly ? face : QApplication::palette().color(QPalette::Inactive, QPalette::Base));
  edit->setPalette(palette);
}
