#include "platform/shell/ShellOpen.h"

#include "platform/process/Process.h"

bool ShellOpen(const std::string& target) {
  if (target.empty() || target.front() == '-') return false;
  return SpawnProcess({"xdg-open", target}) != -1;
}
