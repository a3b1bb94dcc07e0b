// What the program's logic sees of the main window.

#include <QCursor>

#include "app/MainDlg.h"
#include "keepalive/TimeMessages.h"
#include "platform/ui/UiThread.h"
#include "quota/PlanAlerts.h"

void CMainDlg::SetShowAolButtonText(const std::string& text) { parts.showAolButton.SetWindowText(text); }

void CMainDlg::SetShowAolMenuText(const std::string& text) {
  if (trayIcon) trayIcon->SetItem(kTrayToggleAol, text, true);
}

ScreenRect CMainDlg::BannerScreenRect() {
  const QRect rect = readouts.banner.GetWindowRect();
  if (rect.isNull() || !GetSafeWidget()->isVisible()) return {};
  return ScreenRect{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

ScreenPoint CMainDlg::PointerPosition() {
  const QPoint at = QCursor::pos();
  return ScreenPoint{at.x(), at.y()};
}

void CMainDlg::SetPointer(PointerShape shape) {
  // The banner lets clicks through to its placeholder, whose pointer shows.
  if (CWnd* placeholder = GetDlgItem(IDC_BANNER_FRAME)) {
    placeholder->GetSafeWidget()->setCursor(shape == PointerShape::kHand ? Qt::PointingHandCursor : Qt::ArrowCursor);
  }
}

// Minimising this window ends with it hidden (OnSize). Asked of the window
// manager from here, the iconify would come after the hide and map the
// window again, so the window hides at once. A desktop without a
// notification area could never give it back: it is only minimised there.
void CMainDlg::Iconify() { ShowWindow(trayIcon && trayIcon->Available() ? SW_HIDE : SW_MINIMIZE); }

void CMainDlg::StartTimer(UINT_PTR id, UINT periodMs) { SetTimer(id, periodMs); }

void CMainDlg::StopTimer(UINT_PTR id) { KillTimer(id); }

void CMainDlg::StartTimeExchange() { PostMessage(kStartTimeExchangeMessage, 0, 0); }

void CMainDlg::ShowQuotasReady() {
  if (trayIcon) trayIcon->SetItem(kTrayQuotas, kQuotasReadyText, true);
  GetDlgItem(IDC_QUOTAS)->EnableWindow(true);
}

void CMainDlg::ShowQuotasSearching() {
  if (trayIcon) trayIcon->SetItem(kTrayQuotas, kQuotasSearchingText, false);
  GetDlgItem(IDC_QUOTAS)->EnableWindow(false);
}

CDigitDisplay& CMainDlg::DisplayOf(ReadoutDisplay display) {
  switch (display) {
    case ReadoutDisplay::kThroughput: return readouts.throughputDisplay;
    case ReadoutDisplay::kLossPercent: return readouts.lossPercentDisplay;
    case ReadoutDisplay::kLoss: return readouts.lossDisplay;
    case ReadoutDisplay::kCounter: return readouts.counterDisplay;
    case ReadoutDisplay::kUpperAddress: return readouts.upperAddressDisplay;
    case ReadoutDisplay::kLowerAddress: break;
  }
  return readouts.lowerAddressDisplay;
}

void CMainDlg::SetText(ReadoutDisplay display, const std::string& text) { DisplayOf(display).SetText(text); }

void CMainDlg::AddSample(ReadoutGraph graph, uint32_t value, uint32_t secondValue) {
  (graph == ReadoutGraph::kReception ? readouts.receptionGraph : readouts.emissionGraph).AddSample(value, secondValue);
}

void CMainDlg::SetBannerText(const std::string& text) { readouts.banner.SetText(text); }

void CMainDlg::PostToWindow(std::function<void()> call) { PostToUiThread(alive_, std::move(call)); }

bool CMainDlg::ShowPlanAlert(const std::string& text) {
  return trayIcon && trayIcon->ShowMessage(kPlanAlertTitle, text);
}
