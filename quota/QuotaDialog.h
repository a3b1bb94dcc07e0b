#pragma once
// The quota window (template 133): one month's consumption charted against
// the plan, the ISP's figures beside the program's own. Its messages go to a
// plain dialog procedure, QuotaDlgProc, with none of the framework's own
// handling of OK, Escape and closing: only OK and "Ré-initialiser" close it.
// UI thread only.

#include <QPointer>

#include "platform/ui/Dialog.h"
#include "quota/LocalCalendar.h"
#include "quota/QuotaChartSurface.h"
#include "quota/TrafficTable.h"
#include "resources/ResourceIds.h"

inline constexpr UINT WM_QUOTA_REDRAW = WM_USER + 100;  // posted to itself, wParam 1
inline constexpr UINT WM_QUOTA_RESET = WM_USER + 101;   // posted to the main window

// What the window keeps between its messages.
struct QuotaWindowState {
  LocalDate openingDate;   // its month and year give the caption's year
  UINT shownMonth = 0;     // the month field at the last drawing
  UINT planMegabytes = 0;  // the plan field at the last drawing
};

class QuotaDialog final : public CDialog {
 public:
  // The table and the calendar must outlive the window. The owner (the main
  // window) hears of a reset; without one the reset only closes the window.
  QuotaDialog(const Presenters& presenters, CWnd* owner, const TrafficTable& table,
              const LocalCalendar& calendar);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  CWnd* Owner() const { return owner_; }
  const TrafficTable& Table() const { return table_; }
  const LocalCalendar& Calendar() const { return calendar_; }
  // The chart over control 1000, made at its first drawing; null before.
  QuotaChartSurface* Chart() const { return chart_.data(); }
  QuotaChartSurface& MakeChart();

  QuotaWindowState state;

 private:
  CWnd* owner_;
  const TrafficTable& table_;
  const LocalCalendar& calendar_;
  QPointer<QuotaChartSurface> chart_;
};

// The window's dialog procedure: true for the messages it handled.
BOOL QuotaDlgProc(QuotaDialog& window, UINT message, WPARAM wParam, LPARAM lParam);

// Draws the chart of the month against the plan, with the curves whose
// check boxes are ticked, over the days of today's month.
void DrawQuotaChart(QuotaDialog& window, UINT month, UINT plan);

// Reloads the program's own counters into the table, then runs the window
// modally over its owner; returns when it closes.
INT_PTR OpenQuotaWindow(CWnd* parent, TrafficTable& table, const LocalCalendar& calendar,
                        const Presenters& presenters);
