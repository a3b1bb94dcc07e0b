#pragma once
// Starting and ending the AOL client, behind a seam so that unit tests can
// watch the launch without starting anything.

#include <string>
#include <vector>

class ProcessControl {
 public:
  virtual ~ProcessControl() = default;
  // Starts a program from its argv, with NAME=VALUE entries in its
  // environment beside ours; the pid, or -1.
  virtual int Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment) = 0;
  // Ends a process at once; false when there is no such process.
  virtual bool Kill(int pid) = 0;
};

// The real one, over platform/process.
ProcessControl& SystemProcessControl();
