#pragma once
// The real launcher, remembering what it started so that the test can signal
// it, and ending it when the test is over.

#include <string>
#include <vector>

#include "platform/process/Process.h"
#include "session/ProcessControl.h"

class TrackedProcesses final : public ProcessControl {
 public:
  ~TrackedProcesses() override {
    for (int pid : started) KillProcess(pid);
  }
  int Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment) override {
    launches.push_back(argv);
    const int pid = SystemProcessControl().Spawn(argv, environment);
    if (pid > 0) started.push_back(pid);
    return pid;
  }
  bool Kill(int pid) override { return SystemProcessControl().Kill(pid); }

  std::vector<std::vector<std::string>> launches;
  std::vector<int> started;
};
