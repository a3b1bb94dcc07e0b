#include "testbed/aolsim-win32/WinLog.h"

#include "testbed/aolsim-win32/WinText.h"

WinLog::WinLog(const std::string& path) {
  if (path.empty()) return;
  file_ = CreateFileW(DosPath(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

WinLog::~WinLog() {
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
}

void WinLog::Write(const std::string& line) {
  if (file_ == INVALID_HANDLE_VALUE) return;
  const std::string text = line + "\n";
  DWORD written = 0;
  WriteFile(file_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}
