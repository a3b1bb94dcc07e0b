#include "testbed/aolsim/AolsimLog.h"

AolsimLog::AolsimLog(const std::string& path) {
  if (!path.empty()) file_ = std::fopen(path.c_str(), "a");
}

AolsimLog::~AolsimLog() {
  if (file_) std::fclose(file_);
}

void AolsimLog::Write(const std::string& line) {
  if (!file_) return;
  std::fprintf(file_, "%s\n", line.c_str());
  std::fflush(file_);
}
