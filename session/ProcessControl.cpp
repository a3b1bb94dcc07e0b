#include "session/ProcessControl.h"

#include "platform/process/Process.h"

namespace {

class SystemProcesses final : public ProcessControl {
 public:
  int Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment) override {
    return SpawnWithEnvironment(argv, environment);
  }
  bool Kill(int pid) override { return KillProcess(pid); }
};

}  // namespace

ProcessControl& SystemProcessControl() {
  static SystemProcesses processes;
  return processes;
}
