#pragma once
// The Qt window of a CDialog: a grey dialog face of the template's size
// whose keys, closing and minimising become the dialog's messages.

#include <QDialog>
#include <functional>

class CDialog;

class DialogWindow : public QDialog {
  Q_OBJECT

 public:
  DialogWindow(CDialog& owner, QWidget* parent);

  // The dialog face, RGB(212,208,200), as Windows 2000 paints it.
  static QColor FaceColour();

 public slots:
  void accept() override;
  void reject() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  CDialog& owner_;
};
