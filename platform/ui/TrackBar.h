#pragma once
// The trackbar: a slider whose keys and clicks speak the Windows scroll
// codes. Up, Left and PageUp move toward the minimum, Down, Right and
// PageDown toward the maximum, Home and End to either end; each key or mouse
// action ends with TB_ENDTRACK. The page step is a fifth of the range unless
// set.

#include <QSlider>

class TrackBar : public QSlider {
  Q_OBJECT

 public:
  explicit TrackBar(QWidget* parent = nullptr);

  void SetRange(int minimum, int maximum);
  void SetPageSize(int size);

 signals:
  // One WM_HSCROLL: the code and the position.
  void Scrolled(unsigned code, int position);

 protected:
  // The channel and its ticks lie inside the control, clear of its ends, as
  // a Windows trackbar draws them; clicks are read on the same channel.
  void initStyleOption(QStyleOptionSlider* option) const override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void EndTrack();

  bool pageSizeSet_ = false;
};
