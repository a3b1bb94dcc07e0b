#include "platform/ui/DialogWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"

DialogWindow::DialogWindow(CDialog& owner, QWidget* parent) : QDialog(parent), owner_(owner) {}

QColor DialogWindow::FaceColour() { return QColor(212, 208, 200); }

void DialogWindow::accept() { owner_.WindowCommand(IDOK, BN_CLICKED); }

void DialogWindow::reject() { owner_.WindowCommand(IDCANCEL, BN_CLICKED); }

void DialogWindow::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Escape) {
    owner_.WindowCommand(IDCANCEL, BN_CLICKED);
    return;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    QWidget* focus = focusWidget();
    if (qobject_cast<QPlainTextEdit*>(focus) && focus->property("orvWantReturn").toBool()) {
      QDialog::keyPressEvent(event);
      return;
    }
    // Enter presses the default button, or is IDOK when there is none.
    for (QPushButton* button : findChildren<QPushButton*>()) {
      if (button->isDefault() && button->isVisible()) {
        if (button->isEnabled()) {
          button->click();
        }
        return;
      }
    }
    owner_.WindowCommand(IDOK, BN_CLICKED);
    return;
  }
  QDialog::keyPressEvent(event);
}

void DialogWindow::closeEvent(QCloseEvent* event) {
  // Only EndDialog closes the window; the close box is a message like any other.
  event->ignore();
  owner_.SendMessage(WM_CLOSE, 0, 0);
}

void DialogWindow::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) {
    owner_.SendMessage(WM_SIZE, isMinimized() ? SIZE_MINIMIZED : SIZE_RESTORED, 0);
  }
}
