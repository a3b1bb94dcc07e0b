#include "platform/ui/ListCtrl.h"

#include <QHeaderView>
#include <QTableWidget>
#include <algorithm>

#include "platform/ui/ReportListView.h"
#include "platform/ui/WidgetText.h"

QTableWidget* CListCtrl::Table() const { return qobject_cast<QTableWidget*>(GetSafeWidget()); }

ReportListView* CListCtrl::View() const { return qobject_cast<ReportListView*>(GetSafeWidget()); }

uint32_t CListCtrl::SetExtendedStyle(uint32_t styles) {
  ReportListView* view = View();
  if (!view) {
    return 0;
  }
  const uint32_t old = view->ExtendedStyle();
  view->SetExtendedStyle(styles);
  return old;
}

uint32_t CListCtrl::GetExtendedStyle() const {
  ReportListView* view = View();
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
  ReportListView* view = View();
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
