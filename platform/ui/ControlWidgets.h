#pragma once
// The widgets of the simple Windows controls, where Qt's own behave otherwise.

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <functional>

// A check box that the whole of its rectangle toggles, its blank right part
// too; a plain one (BS_CHECKBOX) leaves its tick to its owner.
class CheckBoxWidget : public QCheckBox {
  Q_OBJECT

 public:
  CheckBoxWidget(QWidget* parent, bool ticksItself) : QCheckBox(parent), ticksItself_(ticksItself) {}

 protected:
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
  void nextCheckState() override;

 private:
  bool ticksItself_;
};

// A static that reports clicks (SS_NOTIFY).
class NotifyLabel : public QLabel {
  Q_OBJECT

 public:
  NotifyLabel(QWidget* parent, std::function<void()> clicked) : QLabel(parent), clicked_(std::move(clicked)) {}

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::function<void()> clicked_;
};

// A list box whose caret and selection are apart, as on Windows: taking the
// focus puts the caret on the first row without selecting it.
class ListBoxWidget : public QListWidget {
  Q_OBJECT

 public:
  using QListWidget::QListWidget;

 protected:
  void focusInEvent(QFocusEvent* event) override;
};
