#pragma once
// The up-down control: two arrows that step a number between two bounds and
// write it into a buddy edit. As on Windows the up arrow moves toward the
// "upper" bound, whichever of the two is larger.

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

class QToolButton;

class UpDownControl : public QWidget {
  Q_OBJECT

 public:
  explicit UpDownControl(QWidget* parent = nullptr);

  void SetRange(int lower, int upper);
  int Lower() const { return lower_; }
  int Upper() const { return upper_; }
  void SetPos(int pos);
  int Pos() const { return pos_; }
  // The buddy gets the number after each step; the arrow keys in it step too.
  void SetBuddy(QLineEdit* buddy, bool setBuddyInt, bool arrowKeys);
  QLineEdit* Buddy() const { return buddy_.data(); }

  void StepUp() { Step(1); }
  void StepDown() { Step(-1); }

 signals:
  void Stepped(int pos);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Step(int towardUpper);
  int Clamp(int value) const;

  int lower_ = 100;  // Windows' default range runs from 100 down to 0
  int upper_ = 0;
  int pos_ = 0;
  bool setBuddyInt_ = false;
  QPointer<QLineEdit> buddy_;
  QToolButton* upButton_;
  QToolButton* downButton_;
};
