#include "session/AolCommandLine.h"

#include <cctype>

namespace {

bool IsWindowsPath(const std::string& path) {
  const bool drive = path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
  return drive || path.rfind("\\\\", 0) == 0;
}

bool EndsWithExe(const std::string& name) {
  if (name.size() < 4) return false;
  std::string end = name.substr(name.size() - 4);
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".exe";
}

}  // namespace

bool AolRunsUnderWine(const Settings& settings) {
  return IsWindowsPath(settings.aolPath) || EndsWithExe(settings.AolString(kAolExeName));
}

std::vector<std::string> AolCommandLine(const Settings& settings) {
  std::vector<std::string> argv;
  const bool wine = AolRunsUnderWine(settings);
  if (wine) argv.push_back(settings.wineProgram);
  // "%s\%s" as ever for a Windows folder, which Wine reads as it is; a
  // folder of this system is joined with "/".
  const char* separator = IsWindowsPath(settings.aolPath) ? "\\" : "/";
  argv.push_back(settings.aolPath + separator + settings.AolString(kAolExeName));
  if (settings.login.empty()) return argv;
  argv.push_back("-n" + settings.login);
  // Every local user reads a command line (ps, /proc): the password goes
  // there only when the user chose it, never with AOL 7.0. Otherwise it is
  // typed into the sign-on window.
  if (settings.passwordOnCommandLine != 0 && settings.forceRouteDialer == 0 && !settings.password.empty()) {
    argv.push_back("-p" + settings.password);
  }
  return argv;
}

std::vector<std::string> AolEnvironment(const Settings& settings) {
  if (!AolRunsUnderWine(settings) || settings.winePrefix.empty()) return {};
  return {"WINEPREFIX=" + settings.winePrefix};
}

std::string DescribeAolCommandLine(const std::vector<std::string>& argv) {
  std::string text;
  for (std::size_t i = 0; i < argv.size(); ++i) {
    if (i > 0) text += ' ';
    const bool password = i > 0 && argv[i].rfind("-p", 0) == 0;
    text += password ? "-p********" : argv[i];
  }
  return text;
}
