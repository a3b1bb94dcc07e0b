#pragma once
// The report view of a Windows list view: a table with a header row, whole
// rows selected, grid lines and hot tracking as extended styles.

#include <QTableWidget>
#include <cstdint>

class ReportListView : public QTableWidget {
  Q_OBJECT

 public:
  explicit ReportListView(QWidget* parent = nullptr);

  void SetExtendedStyle(uint32_t styles);
  uint32_t ExtendedStyle() const { return extendedStyle_; }
  // Width of a column sized to its header text, as LVSCW_AUTOSIZE_USEHEADER does.
  int HeaderTextWidth(int column) const;

 signals:
  // A left click; row -1 when it hit no item.
  void Clicked(int row, int column);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  // With hot tracking the row under the pointer becomes the selected one.
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  uint32_t extendedStyle_ = 0;
};
