#include "testbed/supervisor-demo/DemoConsole.h"

#include "platform/process/Process.h"
#include "session/AolCommandLine.h"

#include <cstdio>

void DemoConsole::Say(const std::string& line) {
  std::printf("[%3ds] %s\n", second_, line.c_str());
  std::fflush(stdout);
}

void ConsoleSurface::SetShowAolButtonText(const std::string& text) {
  console_.Say("button 1005 now reads \"" + text + "\"");
}

void ConsoleSurface::SetShowAolMenuText(const std::string& text) {
  console_.Say("tray item 3501 now reads \"" + text + "\"");
}

void ConsoleSurface::Iconify() { console_.Say("main window iconified"); }

int ConsoleLauncher::Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
  const int pid = SystemProcessControl().Spawn(argv, environment);
  console_.Say("AOL launched: " + DescribeAolCommandLine(argv) +
               (pid > 0 ? " (pid " + std::to_string(pid) + ")" : " (failed to start)"));
  if (pid > 0) started_.push_back(pid);
  return pid;
}

bool ConsoleLauncher::Kill(int pid) {
  console_.Say("ending AOL's process " + std::to_string(pid));
  return SystemProcessControl().Kill(pid);
}

void FlagWatcher::AfterTick(const SessionState& state) {
  if (state.typePasswordPending && !typePasswordPending_) {
    console_.Say("sign-on window found; the password is due on the next tick");
  }
  if (state.confirmCountdown < confirmCountdown_) {
    ++connectedTicks_;
    console_.Say("welcome caption seen (tick " + std::to_string(connectedTicks_) + ")");
  } else if (state.confirmCountdown == kConfirmTicks) {
    connectedTicks_ = 0;
  }
  typePasswordPending_ = state.typePasswordPending;
  confirmCountdown_ = state.confirmCountdown;
}
