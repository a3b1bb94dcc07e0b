#include "session/testing/FakeProcesses.h"

int FakeProcesses::Spawn(const std::vector<std::string>& argv) {
  launches.push_back(argv);
  return kPid;
}

bool FakeProcesses::Kill(int pid) {
  killed.push_back(pid);
  return true;
}
