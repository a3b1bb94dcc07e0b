// aolsim-win32.exe: the AOL client stand-in as a Windows program, for the
// tests and the demo under Wine. The same options and AOLSIM_* variables
// as the native aolsim, and:
//   --tunnel-helper PATH   the native program that brings the tunnel up
//                          (default: aoltunnel-client beside this program)
//   --hang-on-key          the sign-on window stops answering at its first key
//   --extra-windows N      N more static texts in the sign-on window
// Escape signs off; so does the tunnel's loss (its helper ended).

#include <winsock2.h>
#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <map>
#include <string>
#include <vector>

#include "testbed/aolsim-win32/AolsimWindows.h"
#include "testbed/aolsim-win32/WinLog.h"
#include "testbed/aolsim-win32/WinText.h"

namespace {

// The environment as UTF-8, whatever the ANSI code page: the values live as
// long as the process.
const char* Variable(const char* name) {
  static std::map<std::string, std::string> values;
  const wchar_t* value = _wgetenv(Wide(name).c_str());
  if (value == nullptr) return nullptr;
  return (values[name] = Utf8(value)).c_str();
}

std::string OwnFolder() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring own(path, length);
  return Utf8(own.substr(0, own.rfind(L'\\')));
}

}  // namespace

int main() {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8(wide[i]));
  LocalFree(wide);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());

  AolsimOptions options;
  std::string error;
  if (!ParseAolsimOptions(static_cast<int>(argv.size()), argv.data(), &options, &error, Variable)) {
    MessageBoxW(nullptr, Wide(error).c_str(), L"aolsim-win32", MB_OK);
    return 2;
  }
  if (options.tunnelHelper.empty()) options.tunnelHelper = OwnFolder() + "\\aoltunnel-client";
  WSADATA winsock;
  WSAStartup(MAKEWORD(2, 2), &winsock);
  int status = 1;
  {
    WinLog log(options.logPath);
    AolsimWindows windows(options, log);
    status = windows.Run();
  }
  WSACleanup();
  return status;
}
