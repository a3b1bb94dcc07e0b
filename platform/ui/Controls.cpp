#include "platform/ui/Controls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSlider>
#include <QTextCursor>

#include "platform/ui/ReportListView.h"
#include "platform/ui/UpDownControl.h"

namespace {

QString ToQt(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

std::string ToUtf8(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

template <typename T>
T* As(const CWnd& wnd) {
  return qobject_cast<T*>(wnd.GetSafeWidget());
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

void CEdit::SetReadOnly(bool readOnly) {
  if (auto* line = As<QLineEdit>(*this)) {
    line->setReadOnly(readOnly);
  } else if (auto* multi = As<QPlainTextEdit>(*this)) {
    multi->setReadOnly(readOnly);
  }
}

void CEdit::ScrollCaret() {
  if (auto* multi = As<QPlainTextEdit>(*this)) {
    multi->ensureCursorVisible();
  }
}

// --- combo boxes

int CComboBox::AddString(const std::string& text) {
  auto* combo = As<QComboBox>(*this);
  if (!combo) {
    return CB_ERR;
  }
  combo->addItem(ToQt(text));
  return combo->count() - 1;
}

int CComboBox::InsertString(int index, const std::string& text) {
  auto* combo = As<QComboBox>(*this);
  if (!combo) {
    return CB_ERR;
  }
  const int row = index < 0 || index > combo->count() ? combo->count() : index;
  combo->insertItem(row, ToQt(text));
  return row;
}

void CComboBox::ResetContent() {
  if (auto* combo = As<QComboBox>(*this)) {
    combo->clear();
  }
}

int CComboBox::GetCount() const {
  auto* combo = As<QComboBox>(*this);
  return combo ? combo->count() : 0;
}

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

int CListBox::AddString(const std::string& text) {
  return static_cast<int>(WindowProc(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

int CListBox::InsertString(int index, const std::string& text) {
  return static_cast<int>(
      WindowProc(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str())));
}

void CListBox::ResetContent() { WindowProc(LB_RESETCONTENT, 0, 0); }

int CListBox::GetCount() const {
  auto* list = As<QListWidget>(*this);
  return list ? list->count() : 0;
}

int CListBox::GetCurSel() const {
  auto* list = As<QListWidget>(*this);
  return list ? list->currentRow() : LB_ERR;
}

int CListBox::SetCurSel(int index) {
  auto* list = As<QListWidget>(*this);
  if (!list) {
    return LB_ERR;
  }
  list->setCurrentRow(index);
  return index < list->count() ? index : LB_ERR;
}

std::string CListBox::GetText(int index) const {
  auto* list = As<QListWidget>(*this);
  if (!list || list->item(index) == nullptr) {
    return {};
  }
  return ToUtf8(list->item(index)->text());
}

// --- report list views

QTableWidget* CListCtrl::Table() const { return As<QTableWidget>(*this); }

uint32_t CListCtrl::SetExtendedStyle(uint32_t styles) {
  auto* view = As<ReportListView>(*this);
  if (!view) {
    return 0;
  }
  const uint32_t old = view->ExtendedStyle();
  view->SetExtendedStyle(styles);
  return old;
}

uint32_t CListCtrl::GetExtendedStyle() const {
  auto* view = As<ReportListView>(*this);
  return view ? view->ExtendedStyle() : 0;
}

int CListCtrl::InsertColumn(int column, const std::string& heading, int /*format*/, int width) {
  QTableWidget* table = Table();
  if (!table) {
    return -1;
  }
  const int at = column < 0 || column > table->columnCount() ? table->columnCount() : column;
  table->insertColumn(at);
  auto* header = new QTableWidgetItem(ToQt(heading));
  header->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  table->setHorizontalHeaderItem(at, header);
  if (width >= 0) {
    table->setColumnWidth(at, width);
  }
  return at;
}

bool CListCtrl::SetColumnWidth(int column, int width) {
  auto* view = As<ReportListView>(*this);
  if (!view || column < 0 || column >= view->columnCount()) {
    return false;
  }
  if (width == LVSCW_AUTOSIZE_USEHEADER) {
    // The last column fills what the others leave, as Windows does.
    if (column == view->columnCount() - 1) {
      int used = 0;
      for (int c = 0; c < column; ++c) {
        used += view->columnWidth(c);
      }
      width = std::max(view->HeaderTextWidth(column), view->viewport()->width() - used);
    } else {
      width = view->HeaderTextWidth(column);
    }
  } else if (width == LVSCW_AUTOSIZE) {
    view->resizeColumnToContents(column);
    return true;
  }
  view->setColumnWidth(column, width);
  return true;
}

int CListCtrl::GetColumnWidth(int column) const {
  QTableWidget* table = Table();
  return table ? table->columnWidth(column) : 0;
}

int CListCtrl::GetColumnCount() const {
  QTableWidget* table = Table();
  return table ? table->columnCount() : 0;
}

std::string CListCtrl::GetColumnHeading(int column) const {
  QTableWidget* table = Table();
  const QTableWidgetItem* header = table ? table->horizontalHeaderItem(column) : nullptr;
  return header ? ToUtf8(header->text()) : std::string();
}

int CListCtrl::InsertItem(int index, const std::string& text) {
  QTableWidget* table = Table();
  if (!table) {
    return -1;
  }
  const int row = index < 0 || index > table->rowCount() ? table->rowCount() : index;
  table->insertRow(row);
  table->setItem(row, 0, new QTableWidgetItem(ToQt(text)));
  return row;
}

bool CListCtrl::SetItemText(int item, int subItem, const std::string& text) {
  QTableWidget* table = Table();
  if (!table || item < 0 || item >= table->rowCount() || subItem < 0 || subItem >= table->columnCount()) {
    return false;
  }
  if (QTableWidgetItem* cell = table->item(item, subItem)) {
    cell->setText(ToQt(text));
  } else {
    table->setItem(item, subItem, new QTableWidgetItem(ToQt(text)));
  }
  return true;
}

std::string CListCtrl::GetItemText(int item, int subItem) const {
  QTableWidget* table = Table();
  const QTableWidgetItem* cell = table ? table->item(item, subItem) : nullptr;
  return cell ? ToUtf8(cell->text()) : std::string();
}

int CListCtrl::GetItemCount() const {
  QTableWidget* table = Table();
  return table ? table->rowCount() : 0;
}

bool CListCtrl::DeleteAllItems() {
  QTableWidget* table = Table();
  if (!table) {
    return false;
  }
  table->setRowCount(0);
  return true;
}

bool CListCtrl::SetItemState(int item, UINT state, UINT mask) {
  QTableWidget* table = Table();
  if (!table || item < 0 || item >= table->rowCount()) {
    return false;
  }
  if ((mask & LVIS_SELECTED) != 0) {
    if ((state & LVIS_SELECTED) != 0) {
      table->selectRow(item);
    } else {
      table->selectionModel()->select(table->model()->index(item, 0),
                                      QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
  }
  if ((mask & LVIS_FOCUSED) != 0 && (state & LVIS_FOCUSED) != 0) {
    table->setCurrentCell(item, 0, QItemSelectionModel::NoUpdate);
  }
  return true;
}

UINT CListCtrl::GetItemState(int item, UINT mask) const {
  QTableWidget* table = Table();
  if (!table || item < 0 || item >= table->rowCount()) {
    return 0;
  }
  UINT state = 0;
  if (table->selectionModel()->isRowSelected(item, QModelIndex())) {
    state |= LVIS_SELECTED;
  }
  if (table->currentRow() == item) {
    state |= LVIS_FOCUSED;
  }
  return state & mask;
}

// --- sliders

void CSliderCtrl::SetRange(int minimum, int maximum, bool /*redraw*/) {
  if (auto* slider = As<QSlider>(*this)) {
    slider->setRange(minimum, maximum);
  }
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

void CSpinButtonCtrl::SetPos(int position) {
  if (auto* upDown = As<UpDownControl>(*this)) {
    upDown->SetPos(position);
  }
}

int CSpinButtonCtrl::GetPos() const {
  auto* upDown = As<UpDownControl>(*this);
  return upDown ? upDown->Pos() : 0;
}
