#include "session/testing/FakeProcesses.h"

int FakeProcesses::Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
  launches.push_back(argv);
  environments.push_back(environment);
  return kPid;
}

bool FakeProcesses::Kill(int pid) {
  killed.push_back(pid);
  return true;
}
