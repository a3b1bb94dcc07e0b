#include "platform/ui/Controls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSlider>
#include <QTextCursor>

#include "platform/ui/TrackBar.h"
#include "platform/ui/UpDownControl.h"
#include "platform/ui/WidgetText.h"
#include "platform/ui/WindowsLook.h"

namespace {

template <typename T>
T* As(const CWnd& wnd) {
  return qobject_cast<T*>(wnd.GetSafeWidget());
}

// Combo boxes and list boxes keep their items alike (QComboBox and
// QListWidget share these calls); error is CB_ERR or LB_ERR. The program's
// changes notify nothing: only the user's do.
template <typename Items>
int AddItem(Items* items, const std::string& text, int error) {
  if (!items) {
    return error;
  }
  const QSignalBlocker quiet(items);
  items->addItem(ToQt(text));
  return items->count() - 1;
}

// At index, or last when index is out of range.
template <typename Items>
int InsertItem(Items* items, int index, const std::string& text, int error) {
  if (!items) {
    return error;
  }
  const int row = index < 0 || index > items->count() ? items->count() : index;
  const QSignalBlocker quiet(items);
  items->insertItem(row, ToQt(text));
  return row;
}

template <typename Items>
void ClearItems(Items* items) {
  if (items) {
    const QSignalBlocker quiet(items);
    items->clear();
  }
}

template <typename Items>
int CountItems(const Items* items) {
  return items ? items->count() : 0;
}

}  // namespace

// --- buttons

int CButton::GetCheck() const {
  auto* button = As<QAbstractButton>(*this);
  return button && button->isChecked() ? 1 : 0;
}

void CButton::SetCheck(int check) {
  if (auto* button = As<QAbstractButton>(*this)) {
    button->setChecked(check != 0);
  }
}

// --- edits

void CEdit::SetSel(int start, int end) {
  if (auto* line = As<QLineEdit>(*this)) {
    const int length = static_cast<int>(line->text().size());
    const int from = start < 0 ? length : std::min(start, length);
    const int to = end < 0 ? length : std::min(end, length);
    line->setSelection(from, to - from);
  } else if (auto* multi = As<QPlainTextEdit>(*this)) {
    QTextCursor cursor = multi->textCursor();
    cursor.movePosition(QTextCursor::End);
    const int length = cursor.position();
    const int from = start < 0 ? length : std::min(start, length);
    const int to = end < 0 ? length : std::min(end, length);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    multi->setTextCursor(cursor);
  }
}

void CEdit::ReplaceSel(const std::string& text) {
  if (auto* line = As<QLineEdit>(*this)) {
    line->insert(ToQt(text));
  } else if (auto* multi = As<QPlainTextEdit>(*this)) {
    QString plain = ToQt(text);
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // No undo record, as the chat log's appends need none.
    const bool undo = multi->isUndoRedoEnabled();
    multi->setUndoRedoEnabled(false);
    QTextCursor cursor = multi->textCursor();
    cursor.insertText(plain);
    multi->setTextCursor(cursor);
    multi->setUndoRedoEnabled(undo);
  }
}

void CEdit::SetReadOnly(bool readOnly) { SetEditReadOnly(GetSafeWidget(), readOnly); }

void CEdit::ScrollCaret() {
  if (auto* multi = As<QPlainTextEdit>(*this)) {
    multi->ensureCursorVisible();
  }
}

// --- combo boxes

int CComboBox::AddString(const std::string& text) { return AddItem(As<QComboBox>(*this), text, CB_ERR); }

int CComboBox::InsertString(int index, const std::string& text) {
  return InsertItem(As<QComboBox>(*this), index, text, CB_ERR);
}

void CComboBox::ResetContent() { ClearItems(As<QComboBox>(*this)); }

int CComboBox::GetCount() const { return CountItems(As<QComboBox>(*this)); }

int CComboBox::GetCurSel() const {
  auto* combo = As<QComboBox>(*this);
  return combo ? combo->currentIndex() : CB_ERR;
}

int CComboBox::SetCurSel(int index) {
  auto* combo = As<QComboBox>(*this);
  if (!combo) {
    return CB_ERR;
  }
  if (index < 0 || index >= combo->count()) {
    combo->setCurrentIndex(-1);
    return CB_ERR;
  }
  combo->setCurrentIndex(index);
  return index;
}

std::string CComboBox::GetLBText(int index) const {
  auto* combo = As<QComboBox>(*this);
  return combo ? ToUtf8(combo->itemText(index)) : std::string();
}

// --- list boxes

int CListBox::AddString(const std::string& text) { return AddItem(As<QListWidget>(*this), text, LB_ERR); }

int CListBox::InsertString(int index, const std::string& text) {
  return InsertItem(As<QListWidget>(*this), index, text, LB_ERR);
}

void CListBox::ResetContent() { ClearItems(As<QListWidget>(*this)); }

int CListBox::GetCount() const { return CountItems(As<QListWidget>(*this)); }

// The selected row, not the caret's: the two part when the list takes the
// focus with nothing selected.
int CListBox::GetCurSel() const {
  auto* list = As<QListWidget>(*this);
  if (!list) {
    return LB_ERR;
  }
  const QModelIndexList selected = list->selectionModel()->selectedIndexes();
  return selected.isEmpty() ? LB_ERR : selected.constFirst().row();
}

int CListBox::SetCurSel(int index) {
  auto* list = As<QListWidget>(*this);
  if (!list) {
    return LB_ERR;
  }
  const QSignalBlocker quiet(list);
  if (index < 0 || index >= list->count()) {
    list->clearSelection();
    return LB_ERR;
  }
  list->setCurrentRow(index);
  return index;
}

std::string CListBox::GetText(int index) const {
  auto* list = As<QListWidget>(*this);
  if (!list || list->item(index) == nullptr) {
    return {};
  }
  return ToUtf8(list->item(index)->text());
}

// --- sliders

void CSliderCtrl::SetRange(int minimum, int maximum, bool /*redraw*/) {
  if (auto* slider = As<TrackBar>(*this)) {
    slider->SetRange(minimum, maximum);
  }
}

void CSliderCtrl::SetPageSize(int size) {
  if (auto* slider = As<TrackBar>(*this)) {
    slider->SetPageSize(size);
  }
}

int CSliderCtrl::GetPageSize() const {
  auto* slider = As<QSlider>(*this);
  return slider ? slider->pageStep() : 0;
}

int CSliderCtrl::GetRangeMin() const {
  auto* slider = As<QSlider>(*this);
  return slider ? slider->minimum() : 0;
}

int CSliderCtrl::GetRangeMax() const {
  auto* slider = As<QSlider>(*this);
  return slider ? slider->maximum() : 0;
}

void CSliderCtrl::SetTicFreq(int frequency) {
  if (auto* slider = As<QSlider>(*this)) {
    slider->setTickInterval(frequency);
  }
}

void CSliderCtrl::SetPos(int position) {
  if (auto* slider = As<QSlider>(*this)) {
    const QSignalBlocker quiet(slider);  // setting the position sends no scroll message
    slider->setValue(position);
    slider->setSliderPosition(slider->value());
  }
}

int CSliderCtrl::GetPos() const {
  auto* slider = As<QSlider>(*this);
  // While the user drags, the handle is ahead of the value: report the handle.
  return slider ? slider->sliderPosition() : 0;
}

// --- up-down controls

void CSpinButtonCtrl::SetRange(int lower, int upper) {
  if (auto* upDown = As<UpDownControl>(*this)) {
    upDown->SetRange(lower, upper);
  }
}

void CSpinButtonCtrl::GetRange(int& lower, int& upper) const {
  auto* upDown = As<UpDownControl>(*this);
  lower = upDown ? upDown->Lower() : 0;
  upper = upDown ? upDown->Upper() : 0;
}

void CSpinButtonCtrl::SetPos(int position) {
  if (auto* upDown = As<UpDownControl>(*this)) {
    upDown->SetPos(position);
  }
}

int CSpinButtonCtrl::GetPos() const {
  auto* upDown = As<UpDownControl>(*this);
  return upDown ? upDown->Pos() : 0;
}
