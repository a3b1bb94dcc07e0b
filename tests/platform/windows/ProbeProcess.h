#pragma once
// Another program on the test's display, whose standard output the test
// reads line by line: the probes, aolsim, xmessage. Ended with the object.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ProbeProcess {
 public:
  // environment: extra NAME=VALUE entries for the program.
  explicit ProbeProcess(const std::vector<std::string>& argv,
                        const std::vector<std::string>& environment = {});
  ~ProbeProcess();
  ProbeProcess(const ProbeProcess&) = delete;
  ProbeProcess& operator=(const ProbeProcess&) = delete;

  int Pid() const { return pid_; }
  // Waits up to the bound for the program to end; true when it ended with 0.
  bool Finished(std::chrono::milliseconds bound = std::chrono::seconds(30));
  // Every line printed so far.
  const std::vector<std::string>& Lines();
  // The occurrence-th line (from 1) that begins with the prefix, waiting
  // for it up to the bound; empty when none came.
  std::string WaitForLine(const std::string& prefix,
                          std::chrono::milliseconds bound = std::chrono::seconds(10),
                          int occurrence = 1);

 private:
  void Read(std::chrono::milliseconds wait);

  int pid_ = -1;
  int output_ = -1;
  std::string partial_;
  std::vector<std::string> lines_;
};

// The probes: a toolkit's text field in a window of its own, which prints
// "ready WINDOW", then "text T" after each change and "enter T" on Enter,
// which empties the field.
struct Probe {
  std::unique_ptr<ProbeProcess> process;
  uint32_t window = 0;  // 0 when it did not come up
};
Probe StartGtkEntry(const std::string& className, const std::string& caption);
Probe StartQtLineEdit(const std::string& caption);
