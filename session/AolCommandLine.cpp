#include "session/AolCommandLine.h"

std::vector<std::string> AolCommandLine(const Settings& settings) {
  std::vector<std::string> argv{settings.aolPath + "/" + settings.AolString(kAolExeName)};
  if (settings.login.empty()) return argv;
  argv.push_back("-n" + settings.login);
  // With ForceRouteDialer (AOL 7.0) the password is typed, never given here.
  if (settings.forceRouteDialer == 0 && !settings.password.empty()) {
    argv.push_back("-p" + settings.password);
  }
  return argv;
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
