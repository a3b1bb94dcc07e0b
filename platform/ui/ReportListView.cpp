#include "platform/ui/ReportListView.h"

#include <QHeaderView>
#include <QMouseEvent>

#include "platform/ui/WinDefs.h"

ReportListView::ReportListView(QWidget* parent) : QTableWidget(parent) {
  verticalHeader()->hide();
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  horizontalHeader()->setMinimumSectionSize(1);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setShowGrid(false);
  setWordWrap(false);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 2);
}

void ReportListView::SetExtendedStyle(uint32_t styles) {
  extendedStyle_ = styles;
  setShowGrid((styles & LVS_EX_GRIDLINES) != 0);
  setMouseTracking((styles & LVS_EX_TRACKSELECT) != 0);
}

int ReportListView::HeaderTextWidth(int column) const {
  const QTableWidgetItem* header = horizontalHeaderItem(column);
  const QString text = header ? header->text() : QString();
  return horizontalHeader()->fontMetrics().horizontalAdvance(text) + 12;
}

void ReportListView::mouseReleaseEvent(QMouseEvent* event) {
  QTableWidget::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton) {
    const QModelIndex hit = indexAt(event->position().toPoint());
    emit Clicked(hit.isValid() ? hit.row() : -1, hit.isValid() ? hit.column() : -1);
  }
}

void ReportListView::mouseMoveEvent(QMouseEvent* event) {
  QTableWidget::mouseMoveEvent(event);
  const QModelIndex hot = indexAt(event->position().toPoint());
  if ((extendedStyle_ & LVS_EX_TRACKSELECT) != 0 && hot.isValid() && hot.row() != currentRow()) {
    selectRow(hot.row());
  }
  if ((extendedStyle_ & LVS_EX_ONECLICKACTIVATE) != 0) {
    viewport()->setCursor(hot.isValid() ? Qt::PointingHandCursor : Qt::ArrowCursor);
  }
}
