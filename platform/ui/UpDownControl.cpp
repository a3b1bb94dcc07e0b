#include "platform/ui/UpDownControl.h"

#include <QKeyEvent>
#include <QResizeEvent>
#include <QToolButton>
#include <algorithm>

namespace {

QToolButton* MakeArrow(QWidget* parent, Qt::ArrowType arrow) {
  auto* button = new QToolButton(parent);
  button->setArrowType(arrow);
  button->setAutoRepeat(true);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

UpDownControl::UpDownControl(QWidget* parent)
    : QWidget(parent), upButton_(MakeArrow(this, Qt::UpArrow)), downButton_(MakeArrow(this, Qt::DownArrow)) {
  connect(upButton_, &QToolButton::clicked, this, [this] { StepUp(); });
  connect(downButton_, &QToolButton::clicked, this, [this] { StepDown(); });
}

void UpDownControl::SetRange(int lower, int upper) {
  lower_ = lower;
  upper_ = upper;
  pos_ = Clamp(pos_);
}

void UpDownControl::SetPos(int pos) {
  pos_ = Clamp(pos);
  if (setBuddyInt_ && buddy_) {
    buddy_->setText(QString::number(pos_));
  }
}

void UpDownControl::SetBuddy(QLineEdit* buddy, bool setBuddyInt, bool arrowKeys) {
  buddy_ = buddy;
  setBuddyInt_ = setBuddyInt;
  if (buddy && arrowKeys) {
    buddy->installEventFilter(this);
  }
}

int UpDownControl::Clamp(int value) const {
  return std::clamp(value, std::min(lower_, upper_), std::max(lower_, upper_));
}

void UpDownControl::Step(int towardUpper) {
  if (setBuddyInt_ && buddy_) {
    // The number typed into the buddy is where the step starts from.
    bool ok = false;
    const int typed = buddy_->text().toInt(&ok);
    if (ok) {
      pos_ = Clamp(typed);
    }
  }
  const int direction = upper_ >= lower_ ? towardUpper : -towardUpper;
  SetPos(pos_ + direction);
  emit Stepped(pos_);
}

bool UpDownControl::eventFilter(QObject* watched, QEvent* event) {
  // The type first: the buddy's last events come while it is destroyed,
  // when it is no longer a line edit to compare with.
  if (event->type() == QEvent::KeyPress && watched == buddy_) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      Step(key == Qt::Key_Up ? 1 : -1);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void UpDownControl::resizeEvent(QResizeEvent* event) {
  const int w = event->size().width();
  const int h = event->size().height();
  upButton_->setGeometry(0, 0, w, h / 2);
  downButton_->setGeometry(0, h / 2, w, h - h / 2);
}
