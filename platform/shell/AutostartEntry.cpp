#include "platform/shell/AutostartEntry.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace {

// The Exec key's quoting: a path with a space or a reserved character goes
// in double quotes, with ", `, $ and \ escaped inside them; then the key's
// own string escape doubles every backslash.
std::string ExecValue(const std::string& program) {
  bool plain = true;
  for (char c : program) {
    if (std::string(" \t\n\"'\\><~|&;$*?#()`=%").find(c) != std::string::npos) plain = false;
  }
  if (plain) return program;
  std::string quoted = "\"";
  for (char c : program) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  std::string escaped;
  for (char c : quoted) {
    if (c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

std::string ValueOf(const std::string& text, const std::string& key) {
  std::istringstream lines(text);
  std::string line;
  bool inEntry = false;
  while (std::getline(lines, line)) {
    if (!line.empty() && line[0] == '[') inEntry = line == "[Desktop Entry]";
    if (inEntry && line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  return std::string();
}

}  // namespace

std::string AutostartEntryPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string folder;
  if (config && config[0] == '/') {
    folder = config;
  } else {
    const char* home = std::getenv("HOME");
    folder = std::string(home ? home : "") + "/.config";
  }
  return folder + "/autostart/orvandile.desktop";
}

std::string AutostartEntryText(const std::string& program) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Orvandile\n"
         "Comment=Lance AOL et suit la session par le câble\n"
         "Exec=" + ExecValue(program) + "\n"
         "Icon=orvandile\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

bool AutostartEnabled() {
  std::ifstream in(AutostartEntryPath());
  if (!in) return false;
  std::stringstream text;
  text << in.rdbuf();
  return ValueOf(text.str(), "Type") == "Application" && ValueOf(text.str(), "Hidden") != "true" &&
         ValueOf(text.str(), "X-GNOME-Autostart-enabled") != "false";
}

bool SetAutostart(bool enabled, const std::string& program) {
  const std::filesystem::path path = AutostartEntryPath();
  std::error_code error;
  if (!enabled) {
    std::filesystem::remove(path, error);
    return !error;
  }
  std::filesystem::create_directories(path.parent_path(), error);
  if (error) return false;
  // Written beside it and renamed: a desktop reading it at that moment sees
  // the old entry or the new one, never half of one.
  const std::filesystem::path written = path.string() + ".new";
  {
    std::ofstream out(written, std::ios::trunc);
    out << AutostartEntryText(program);
    if (!out.flush()) {
      std::filesystem::remove(written, error);
      return false;
    }
  }
  std::filesystem::rename(written, path, error);
  return !error;
}
