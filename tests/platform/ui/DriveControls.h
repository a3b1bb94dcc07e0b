#pragma once
// A modal script's hands: it presses, ticks, types and clicks in a dialog's
// controls as a user would, through the widgets, so that the dialog hears
// the same notifications.

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <string>

#include "platform/ui/Dialog.h"
#include "platform/ui/DialogWindow.h"
#include "platform/ui/WidgetText.h"

template <class Widget>
Widget* ControlWidget(CDialog& dialog, int id) {
  CWnd* item = dialog.GetDlgItem(id);
  return item ? qobject_cast<Widget*>(item->GetSafeWidget()) : nullptr;
}

// A button or a check box pressed.
inline void Press(CDialog& dialog, int id) { ControlWidget<QAbstractButton>(dialog, id)->click(); }

// The edit's text replaced, as a paste over the whole text would.
inline void TypeInto(CDialog& dialog, int id, const std::string& text) {
  QLineEdit* edit = ControlWidget<QLineEdit>(dialog, id);
  edit->selectAll();
  edit->insert(ToQt(text));
}

// A drop-down list's entry chosen by the user.
inline void Choose(CDialog& dialog, int id, int index) {
  QComboBox* combo = ControlWidget<QComboBox>(dialog, id);
  combo->setCurrentIndex(index);
  emit combo->activated(index);
}

// The window shown and laid out, for clicks at a place.
inline void ShowDialog(CDialog& dialog) {
  dialog.Window()->show();
  QApplication::processEvents();
}

// A left click on a row of a report list, or below its rows with row -1.
inline void ClickRow(CDialog& dialog, int id, int row) {
  QTableWidget* table = ControlWidget<QTableWidget>(dialog, id);
  QPoint at;
  if (row >= 0) {
    at = table->visualRect(table->model()->index(row, 0)).center();
  } else {
    const int rows = table->rowCount();
    at = QPoint(5, rows == 0 ? 5 : table->visualRect(table->model()->index(rows - 1, 0)).bottom() + 6);
  }
  QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}
