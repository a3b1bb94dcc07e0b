// The main window's timers, and its numbered messages, handled before the
// framework's own processing: the quota reset, the tray icon's events, the
// TIME exchange and the store's faults.

#include <QApplication>
#include <QCursor>

#include "app/MainDlg.h"
#include "keepalive/TimeMessages.h"

void CMainDlg::OnTimer(UINT_PTR id) { session_.OnTimer(id); }

LRESULT CMainDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kQuotaResetMessage: session_.OnQuotaReset(); break;
    case kTrayIconMessage: OnTrayIconEvent(LOWORD(static_cast<uintptr_t>(lParam))); break;
    case kTimeSocketMessage: timeClient.OnTimeSocketEvent(wParam, lParam); break;
    case kStartTimeExchangeMessage: timeClient.OnStartTimeExchange(session_.CurrentSettings().hAtomUrl); break;
    // 2027, a failed exchange, is not shown: the next one comes with timer 2.
    case kStoreFaultMessage: ShowStoreFault(static_cast<StoreFault>(lParam), wParam == 1); break;
    case kUserNoticeMessage: ShowUserNotices(); break;
    default: break;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

void CMainDlg::OnTrayIconEvent(UINT mouseMessage) {
  switch (mouseMessage) {
    case WM_LBUTTONDOWN:
      // A single click toggles AOL once the double-click time has passed.
      SetTimer(kTrayClickTimer, static_cast<UINT>(QApplication::doubleClickInterval()));
      break;
    case WM_LBUTTONDBLCLK:
      KillTimer(kTrayClickTimer);
      ShowMainWindow();
      break;
    case WM_RBUTTONDOWN:
      if (GetSafeWidget()->isVisible()) {
        GetSafeWidget()->raise();
        GetSafeWidget()->activateWindow();
      }
      trayIcon->ShowMenu(QCursor::pos());
      break;
    default:
      break;
  }
}

void CMainDlg::OnSysCommand(UINT command, LPARAM lParam) {
  switch (command) {
    case kAboutSysCommand: AboutCommand(); break;
    case SC_MINIMIZE: Iconify(); break;  // the window menu's minimise, as the supervisor's
    default: CDialog::OnSysCommand(command, lParam); break;
  }
}

void CMainDlg::OnSize(WPARAM type) {
  // Minimised by the window manager, the window leaves the screen and the
  // task bar; the tray icon brings it back. Without a notification area it
  // stays in the task bar, the one way back there is.
  if (type == SIZE_MINIMIZED && trayIcon && trayIcon->Available()) ShowWindow(SW_HIDE);
}
