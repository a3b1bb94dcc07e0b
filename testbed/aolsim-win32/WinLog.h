#pragma once
// The stand-in's log, one UTF-8 line per event, each written through at
// once, in the same form as the native stand-in's.

#include <windows.h>

#include <string>

class WinLog {
 public:
  explicit WinLog(const std::string& path);
  ~WinLog();
  WinLog(const WinLog&) = delete;
  WinLog& operator=(const WinLog&) = delete;
  void Write(const std::string& line);

 private:
  HANDLE file_ = INVALID_HANDLE_VALUE;
};
