#include "quota/QuotaDialog.h"

#include "platform/ui/ResourceSource.h"
#include "quota/LoadOwnCounters.h"
#include "quota/QuotaChartRules.h"
#include "quota/QuotaPlan.h"
#include "quota/QuotaWindowTexts.h"
#include "resources/ResourceIds.h"

namespace {

BOOL InitQuotaWindow(QuotaDialog& window) {
  window.SetIcon(CurrentResources().Icon(IDI_MAIN));
  window.SetDlgItemInt(IDC_QUOTA_PLAN, ReadPlanMegabytes(), false);
  window.state.openingDate = window.Calendar().Today();
  // Upper bound 1, lower 12: the up arrow steps toward January.
  window.SendDlgItemMessage(IDC_QUOTA_MONTH_SPIN, UDM_SETRANGE, 0, MAKELPARAM(1, 12));
  window.SetDlgItemInt(IDC_QUOTA_MONTH, static_cast<UINT>(window.state.openingDate.month), false);
  window.CheckDlgButton(IDC_QUOTA_ISP, BST_CHECKED);
  window.CheckDlgButton(IDC_QUOTA_OWN, BST_CHECKED);
  return 1;
}

void Redraw(QuotaDialog& window) {
  QuotaWindowState& state = window.state;
  state.shownMonth = window.GetDlgItemInt(IDC_QUOTA_MONTH, nullptr, false);
  state.planMegabytes = window.GetDlgItemInt(IDC_QUOTA_PLAN, nullptr, false);
  WritePlanMegabytes(state.planMegabytes);
  DrawQuotaChart(window, state.shownMonth, state.planMegabytes);
  window.SetWindowText(QuotaWindowCaption(state.shownMonth, state.openingDate));
}

BOOL QuotaCommand(QuotaDialog& window, int id, UINT code) {
  switch (id) {
    case IDC_QUOTA_MONTH:
    case IDC_QUOTA_PLAN:
      if (code != EN_CHANGE) return 0;
      window.PostMessage(WM_QUOTA_REDRAW, 1, 0);
      return 1;
    case IDC_QUOTA_ISP:
    case IDC_QUOTA_OWN:
      window.PostMessage(WM_QUOTA_REDRAW, 1, 0);
      return 1;
    case IDC_QUOTA_RESET:
      if (window.Owner() != nullptr) window.Owner()->PostMessage(WM_QUOTA_RESET, 0, 0);
      window.EndDialog(0);
      return 1;
    case IDOK:
      window.EndDialog(0);
      return 1;
    default:
      // The cancel command too: Escape and the close box leave the window open.
      return 0;
  }
}

}  // namespace

QuotaDialog::QuotaDialog(const Presenters& presenters, CWnd* owner, const TrafficTable& table,
                         const LocalCalendar& calendar)
    : CDialog(IDD_QUOTAS, presenters, owner), owner_(owner), table_(table), calendar_(calendar) {}

QuotaChartSurface& QuotaDialog::MakeChart() {
  if (chart_.isNull()) {
    CWnd* control = GetDlgItem(IDC_QUOTA_CHART);
    chart_ = new QuotaChartSurface(control->GetSafeWidget());
  }
  return *chart_;
}

LRESULT QuotaDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
    case WM_COMMAND:
    case WM_QUOTA_REDRAW:
      return QuotaDlgProc(*this, message, wParam, lParam);
    case WM_CLOSE:
      // The default dialog processing turns a close into the cancel command.
      return QuotaDlgProc(*this, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    default:
      if (QuotaDlgProc(*this, message, wParam, lParam)) return 1;
      return CDialog::WindowProc(message, wParam, lParam);
  }
}

BOOL QuotaDlgProc(QuotaDialog& window, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return InitQuotaWindow(window);
    case WM_COMMAND:
      return QuotaCommand(window, LOWORD(wParam), HIWORD(wParam));
    case WM_QUOTA_REDRAW:
      // A paint draws again what the last redraw laid out (QuotaChartSurface).
      Redraw(window);
      return 0;
    default:
      return 0;
  }
}

void DrawQuotaChart(QuotaDialog& window, UINT month, UINT plan) {
  QuotaChartRequest request;
  request.table = &window.Table();
  request.month = month;
  request.plan = plan;
  request.dayCount = DaysInCurrentMonth(window.Calendar());
  request.showIsp = window.IsDlgButtonChecked(IDC_QUOTA_ISP) == BST_CHECKED;
  request.showOwn = window.IsDlgButtonChecked(IDC_QUOTA_OWN) == BST_CHECKED;
  window.MakeChart().Draw(request);
  // To the foreground, as a window opened from the tray must come.
  if (QWidget* face = window.GetSafeWidget()) face->activateWindow();
}

INT_PTR OpenQuotaWindow(CWnd* parent, TrafficTable& table, const LocalCalendar& calendar,
                        const Presenters& presenters) {
  LoadOwnCounters(table, calendar.Today());
  QuotaDialog window(presenters, parent, table, calendar);
  return window.DoModal();
}
