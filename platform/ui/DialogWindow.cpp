#include "platform/ui/DialogWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include "platform/ui/Dialog.h"
#include "platform/ui/DialogNavigation.h"
#include "platform/ui/MessageBox.h"

namespace {

void SelectAllText(QWidget* widget) {
  if (auto* line = qobject_cast<QLineEdit*>(widget)) {
    line->selectAll();
  } else if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) {
    multi->selectAll();
  }
}

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

}  // namespace

DialogWindow::DialogWindow(CDialog& owner, QWidget* parent) : QDialog(parent), owner_(owner) {
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (now != nullptr && now->window() == this) {
      ShowDefaultLook(now);
    }
  });
}

QColor DialogWindow::FaceColour() { return QColor(212, 208, 200); }

void DialogWindow::accept() { owner_.WindowCommand(IDOK, BN_CLICKED); }

void DialogWindow::reject() { owner_.WindowCommand(IDCANCEL, BN_CLICKED); }

void DialogWindow::WatchControl(QWidget* control) { control->installEventFilter(this); }

void DialogWindow::FocusFirstTabStop() {
  if (QWidget* first = FirstTabStop(owner_)) {
    first->setFocus(Qt::TabFocusReason);
    SelectAllText(first);
  }
}

bool DialogWindow::eventFilter(QObject* watched, QEvent* event) {
  auto* control = qobject_cast<QWidget*>(watched);
  if (control != nullptr && event->type() == QEvent::KeyPress) {
    if (DialogKey(control, *static_cast<QKeyEvent*>(event))) {
      return true;
    }
  } else if (event->type() == QEvent::FocusIn) {
    // Tabbing into an edit selects its text, a multi-line one's too.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
      SelectAllText(control);
    }
  }
  return QDialog::eventFilter(watched, event);
}

void DialogWindow::keyPressEvent(QKeyEvent* event) {
  if (!DialogKey(focusWidget(), *event)) {
    QDialog::keyPressEvent(event);
  }
}

bool DialogWindow::DialogKey(QWidget* control, const QKeyEvent& key) {
  const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
  if (key.key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
    owner_.WindowCommand(IDCANCEL, BN_CLICKED);
    return true;
  }
  if (IsEnter(key.key()) && (modifiers == Qt::NoModifier)) {
    if (qobject_cast<QPlainTextEdit*>(control) && control->property("orvWantReturn").toBool()) {
      return false;
    }
    PressEnter(control);
    return true;
  }
  if (key.key() == Qt::Key_Space && modifiers == Qt::AltModifier) {
    ShowWindowMenu(mapToGlobal(QPoint(0, 0)));
    return true;
  }
  const bool arrow = key.key() == Qt::Key_Up || key.key() == Qt::Key_Down || key.key() == Qt::Key_Left ||
                     key.key() == Qt::Key_Right;
  const ControlTemplate* item = ControlOf(owner_, control);
  if (arrow && modifiers == Qt::NoModifier && item != nullptr && !WantsArrowKeys(item->kind)) {
    const bool backward = key.key() == Qt::Key_Up || key.key() == Qt::Key_Left;
    if (QWidget* next = NextInGroup(owner_, control, backward); next != control) {
      next->setFocus(Qt::TabFocusReason);
    }
    return true;
  }
  return false;
}

// A push button with the focus is pressed; otherwise the default button,
// when it is enabled; with none, Enter is IDOK.
void DialogWindow::PressEnter(QWidget* focus) {
  if (auto* button = qobject_cast<QPushButton*>(focus)) {
    button->click();
    return;
  }
  for (QPushButton* button : findChildren<QPushButton*>()) {
    if (button->isDefault() && !button->isHidden()) {
      if (button->isEnabled()) {
        button->click();
      }
      return;
    }
  }
  owner_.WindowCommand(IDOK, BN_CLICKED);
}

// The focused push button looks default; elsewhere the template's default
// button does, or none.
void DialogWindow::ShowDefaultLook(QWidget* focus) {
  auto* focusedButton = qobject_cast<QPushButton*>(focus);
  const std::size_t count = owner_.Template().controls.size();
  for (std::size_t i = 0; i < count; ++i) {
    auto* button = qobject_cast<QPushButton*>(owner_.ControlWidget(i));
    if (button == nullptr) {
      continue;
    }
    const bool templateDefault = owner_.Template().controls[i].kind == ControlKind::DefPushButton;
    button->setDefault(focusedButton != nullptr ? button == focusedButton : templateDefault);
  }
}

void DialogWindow::closeEvent(QCloseEvent* event) {
  // Only EndDialog closes the window. The window manager's close is the
  // window menu's Close; the program's own a WM_CLOSE.
  event->ignore();
  if (event->spontaneous()) {
    owner_.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  } else {
    owner_.SendMessage(WM_CLOSE, 0, 0);
  }
}

bool DialogWindow::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::WindowBlocked:
      blocked_ = true;
      break;
    case QEvent::WindowUnblocked:
      blocked_ = false;
      break;
    default:
      break;
  }
  return QDialog::event(event);
}

bool DialogWindow::MayMinimize() const { return (owner_.Template().style & dlg::MinimizeBox) != 0 && !blocked_; }

void DialogWindow::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) {
    return;
  }
  if (isMinimized() && !MayMinimize()) {
    // The template has no minimise box, or a modal run holds the window
    // (the window manager minimises an owner with its dialog): undone.
    QTimer::singleShot(0, this, [this] {
      if (isMinimized()) {
        showNormal();
      }
    });
    return;
  }
  owner_.SendMessage(WM_SIZE, isMinimized() ? SIZE_MINIMIZED : SIZE_RESTORED, 0);
}

void DialogWindow::setVisible(bool visible) {
  if (isWindow()) {
    if (!visible && isVisible()) {
      placeWhenHidden_ = pos();
    } else if (visible && !isVisible() && placeWhenHidden_) {
      move(*placeWhenHidden_);
    }
  }
  QDialog::setVisible(visible);
}

void DialogWindow::CentreOverOwner() {
  const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
  if (owner == nullptr || !owner->isVisible()) {
    return;
  }
  // Not framed yet, the window takes its frame to be its owner's; a top
  // level's position is its frame's. The owner's frame is read from its
  // window: the widget's own copy of the frame is taken when it moves and
  // stays without it when the window manager's frame comes after that.
  const QRect ownerFrame = owner->windowHandle() != nullptr ? owner->windowHandle()->frameGeometry()
                                                            : owner->frameGeometry();
  const QSize frame = size() + (ownerFrame.size() - owner->size());
  move(ownerFrame.center() - QPoint(frame.width() / 2, frame.height() / 2));
}

void DialogWindow::UpdateWindowButtons() {
  const uint32_t style = owner_.Template().style;
  Qt::WindowFlags flags = (style & dlg::AppWindow) ? Qt::Window : Qt::Dialog;
  flags |= Qt::CustomizeWindowHint;
  if (style & dlg::Caption) {
    flags |= Qt::WindowTitleHint;
  }
  if (style & dlg::SystemMenu) {
    flags |= Qt::WindowSystemMenuHint;
    if (owner_.CanClose()) {
      flags |= Qt::WindowCloseButtonHint;
    }
  }
  if (style & dlg::MinimizeBox) {
    flags |= Qt::WindowMinimizeButtonHint;
  }
  if (flags == windowFlags()) {
    return;
  }
  const bool shown = isVisible();
  setWindowFlags(flags);
  if (shown) {
    show();
  }
}

void DialogWindow::ShowWindowMenu(const QPoint& at) {
  CMenu* menu = owner_.GetSystemMenu(false);
  if (menu == nullptr) {
    return;
  }
  const UINT command = menu->TrackPopupMenu(TPM_RETURNCMD, at.x(), at.y(), &owner_);
  if (command != 0) {
    owner_.SendMessage(WM_SYSCOMMAND, command, 0);
  }
}

void DialogWindow::contextMenuEvent(QContextMenuEvent* event) { ShowWindowMenu(event->globalPos()); }

void DialogWindow::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  if ((owner_.Template().style & dlg::ClientEdge) == 0) {
    return;
  }
  // The client edge: a sunken border two pixels wide around the face.
  QPainter painter(this);
  const QRect outer = rect();
  const QRect inner = outer.adjusted(1, 1, -1, -1);
  const auto edge = [&painter](const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
    painter.setPen(topLeft);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(bottomRight);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
  };
  edge(outer, QColor(128, 128, 128), Qt::white);
  edge(inner, QColor(64, 64, 64), FaceColour());
}
