#include "platform/shell/ShellOpen.h"

#include "platform/log/Log.h"
#include "platform/process/Process.h"

bool ShellOpen(const std::string& target, ShellOpenFailure onFailure) {
  if (target.empty() || target.front() == '-') return false;
  const int pid = SpawnProcess({"xdg-open", target}, [target, onFailure](int exitCode) {
    if (exitCode == 0) return;
    LogWarning(LogChannel::kShell, "xdg-open " + target + " failed: exit code " + std::to_string(exitCode));
    if (onFailure) onFailure(exitCode);
  });
  if (pid == -1) {
    LogWarning(LogChannel::kShell, "xdg-open " + target + " not started: xdg-open is not installed");
    if (onFailure) onFailure(-1);
    return false;
  }
  return true;
}
