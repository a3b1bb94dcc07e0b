// The main window's one timer handler: one call per timer.

#include "app/MainDlg.h"

void CMainDlg::OnTimer(UINT_PTR id) {
  switch (id) {
    // AOL is started and signed on with the password: not before the
    // keyring has told what it keeps.
    case kSupervisorTimer:
      if (passwords.Settle(settings)) supervisor.Tick();
      break;
    case kPingTimer: periodic.OnPingTimer(); break;
    case kTimeTimer: periodic.OnTimeTimer(); break;
    case kTrayClickTimer: periodic.OnTrayClickTimer(); break;
    case kReadoutTimer: ReadoutTick(); break;
    case kQuotaTimer: periodic.OnQuotaTimer(); break;
    case kHookTimer: periodic.OnHookTimer(); break;
    default: break;
  }
}
