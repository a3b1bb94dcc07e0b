#include "platform/ui/DataExchange.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>
#include <QString>

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"

namespace {

QWidget* Control(CDataExchange* dx, int id) {
  CWnd* item = dx->Dialog()->GetDlgItem(id);
  return item ? item->GetSafeWidget() : nullptr;
}

}  // namespace

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  if (!control.IsWindow()) {
    control.Attach(Control(dx, id));
  }
}

void DDX_Text(CDataExchange* dx, int id, std::string& value) {
  CWnd* item = dx->Dialog()->GetDlgItem(id);
  if (item == nullptr) {
    return;
  }
  if (dx->SaveAndValidate()) {
    value = item->GetWindowText();
  } else {
    item->SetWindowText(value);
  }
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
  CWnd* item = dx->Dialog()->GetDlgItem(id);
  if (item == nullptr || dx->Failed()) {
    return;
  }
  if (!dx->SaveAndValidate()) {
    item->SetWindowText(std::to_string(value));
    return;
  }
  bool ok = false;
  const int number = QString::fromStdString(item->GetWindowText()).trimmed().toInt(&ok);
  if (!ok) {
    AfxMessageBox(dx->Dialog()->GetPresenters().messageBoxes, "Entrez un entier.", MB_ICONEXCLAMATION);
    if (QWidget* widget = item->GetSafeWidget()) {
      widget->setFocus();
    }
    dx->Fail();
    return;
  }
  value = number;
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  auto* button = qobject_cast<QAbstractButton*>(Control(dx, id));
  if (button == nullptr) {
    return;
  }
  if (dx->SaveAndValidate()) {
    value = button->isChecked() ? 1 : 0;
  } else {
    button->setChecked(value != 0);
  }
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
  auto* combo = qobject_cast<QComboBox*>(Control(dx, id));
  if (combo == nullptr) {
    return;
  }
  if (dx->SaveAndValidate()) {
    index = combo->currentIndex();
  } else {
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
  }
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index) {
  auto* widget = qobject_cast<QListWidget*>(Control(dx, id));
  if (widget == nullptr) {
    return;
  }
  CListBox list;
  list.Attach(widget);
  if (dx->SaveAndValidate()) {
    index = list.GetCurSel();
  } else {
    list.SetCurSel(index);
  }
}
