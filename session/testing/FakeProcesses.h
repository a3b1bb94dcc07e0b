#pragma once
// A process launcher that starts nothing: it records each launch and kill,
// and hands out one made-up pid.

#include <string>
#include <vector>

#include "session/ProcessControl.h"

class FakeProcesses final : public ProcessControl {
 public:
  static constexpr int kPid = 4242;

  int Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment) override;
  bool Kill(int pid) override;

  std::vector<std::vector<std::string>> launches;
  std::vector<std::vector<std::string>> environments;  // one for each launch
  std::vector<int> killed;
};
