#pragma once
// aolsim's log, one line per event, flushed at once so that a test reading
// the file sees each line as soon as it happened. It holds the characters
// typed into the password field: checking them is what the log is for.

#include <cstdio>
#include <string>

class AolsimLog {
 public:
  explicit AolsimLog(const std::string& path);
  ~AolsimLog();
  AolsimLog(const AolsimLog&) = delete;
  AolsimLog& operator=(const AolsimLog&) = delete;
  void Write(const std::string& line);

 private:
  std::FILE* file_ = nullptr;
};
