#include "platform/ui/ControlWidgets.h"

#include <QMouseEvent>

void CheckBoxWidget::nextCheckState() {
  if (ticksItself_) {
    QCheckBox::nextCheckState();
  }
}

void NotifyLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    clicked_();
  }
  QLabel::mouseReleaseEvent(event);
}

void ListBoxWidget::focusInEvent(QFocusEvent* event) {
  // Qt's view would select the first row it makes current.
  if (!currentIndex().isValid() && count() > 0) {
    selectionModel()->setCurrentIndex(model()->index(0, 0), QItemSelectionModel::NoUpdate);
  }
  QListWidget::focusInEvent(event);
}
