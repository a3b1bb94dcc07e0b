#include "platform/ui/TrackBar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionSlider>
#include <algorithm>

#include "platform/ui/WinDefs.h"

namespace {

// Pixels between each end of the control and its channel.
constexpr int kChannelInset = 8;

// The action a trackbar takes for a key, or none.
QAbstractSlider::SliderAction ActionForKey(int key) {
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up: return QAbstractSlider::SliderSingleStepSub;
    case Qt::Key_Right:
    case Qt::Key_Down: return QAbstractSlider::SliderSingleStepAdd;
    case Qt::Key_PageUp: return QAbstractSlider::SliderPageStepSub;
    case Qt::Key_PageDown: return QAbstractSlider::SliderPageStepAdd;
    case Qt::Key_Home: return QAbstractSlider::SliderToMinimum;
    case Qt::Key_End: return QAbstractSlider::SliderToMaximum;
    default: return QAbstractSlider::SliderNoAction;
  }
}

unsigned CodeForAction(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return TB_LINEUP;
    case QAbstractSlider::SliderSingleStepAdd: return TB_LINEDOWN;
    case QAbstractSlider::SliderPageStepSub: return TB_PAGEUP;
    case QAbstractSlider::SliderPageStepAdd: return TB_PAGEDOWN;
    case QAbstractSlider::SliderToMinimum: return TB_TOP;
    case QAbstractSlider::SliderToMaximum: return TB_BOTTOM;
    default: return TB_THUMBTRACK;
  }
}

}  // namespace

TrackBar::TrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
  SetRange(0, 100);
  connect(this, &QAbstractSlider::actionTriggered, this,
          [this](int action) { emit Scrolled(CodeForAction(action), sliderPosition()); });
  connect(this, &QAbstractSlider::sliderReleased, this, [this] { emit Scrolled(TB_THUMBPOSITION, sliderPosition()); });
}

void TrackBar::SetRange(int minimum, int maximum) {
  setRange(minimum, maximum);
  if (!pageSizeSet_) {
    setPageStep(std::max(1, (maximum - minimum) / 5));
  }
}

void TrackBar::SetPageSize(int size) {
  pageSizeSet_ = true;
  setPageStep(size);
}

void TrackBar::initStyleOption(QStyleOptionSlider* option) const {
  QSlider::initStyleOption(option);
  if (option->rect.width() > 4 * kChannelInset) option->rect.adjust(kChannelInset, 0, -kChannelInset, 0);
}

void TrackBar::keyPressEvent(QKeyEvent* event) {
  const SliderAction action = ActionForKey(event->key());
  if (action == SliderNoAction) {
    QSlider::keyPressEvent(event);
    return;
  }
  triggerAction(action);
}

void TrackBar::keyReleaseEvent(QKeyEvent* event) {
  if (ActionForKey(event->key()) != SliderNoAction && !event->isAutoRepeat()) {
    EndTrack();
    return;
  }
  QSlider::keyReleaseEvent(event);
}

void TrackBar::mouseReleaseEvent(QMouseEvent* event) {
  QSlider::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton) {
    EndTrack();
  }
}

void TrackBar::EndTrack() { emit Scrolled(TB_ENDTRACK, sliderPosition()); }
