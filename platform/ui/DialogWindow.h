#pragma once
// The Qt window of a CDialog: a grey dialog face of the template's size
// that behaves as a Windows dialog does for the user. Tab, Enter, Escape
// and the arrow keys go through the dialog manager's rules; the default
// look follows the focus; closing, minimising and the window menu become
// the dialog's messages. A modal run's window is its owner's transient, so
// the window manager hands it the activation when the user clicks the owner.

#include <QDialog>
#include <optional>

class CDialog;

class DialogWindow : public QDialog {
  Q_OBJECT

 public:
  DialogWindow(CDialog& owner, QWidget* parent);

  // The dialog face, RGB(212,208,200), as Windows 2000 paints it.
  static QColor FaceColour();

  // Takes the keys of a control of the template.
  void WatchControl(QWidget* control);
  // The focus at opening: the first tab stop, an edit's text selected.
  void FocusFirstTabStop();
  // Over the middle of the owner's window, as MFC places a dialog whose
  // template gives no position.
  void CentreOverOwner();
  // The title bar's buttons as the template and the window menu allow them.
  void UpdateWindowButtons();
  // Pops the window menu up at a screen point.
  void ShowWindowMenu(const QPoint& at);
  // A window hidden and shown again comes back where it was: unmapped, the
  // window manager would place it anew.
  void setVisible(bool visible) override;

 public slots:
  void accept() override;
  void reject() override;

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // Handles a key of the dialog manager; false when it is the control's.
  bool DialogKey(QWidget* control, const QKeyEvent& key);
  void PressEnter(QWidget* focus);
  void ShowDefaultLook(QWidget* focus);
  bool MayMinimize() const;

  CDialog& owner_;
  bool blocked_ = false;
  std::optional<QPoint> placeWhenHidden_;  // its frame's corner
};
