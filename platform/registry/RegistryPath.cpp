#include "platform/registry/RegistryPath.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace registry_detail {
namespace {

constexpr std::size_t kMaxKeyName = 255;

// In a process with raised privileges (file capabilities) no variable may
// choose the store: the user's entry in the password database does.
std::string NonEmptyEnv(const char* name) {
  const char* value = secure_getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

std::string HomeFolder() {
  std::string home = NonEmptyEnv("HOME");
  if (!home.empty()) return home;
  const passwd* entry = getpwuid(getuid());
  return entry != nullptr && entry->pw_dir != nullptr ? std::string(entry->pw_dir) : std::string();
}

}  // namespace

std::string DatabasePath() {
  std::string explicitPath = NonEmptyEnv("ORVANDILE_REGISTRY");
  if (!explicitPath.empty()) return explicitPath;
  std::string config = NonEmptyEnv("XDG_CONFIG_HOME");
  // The XDG rules ignore a relative value.
  if (config.empty() || config.front() != '/') {
    std::string home = HomeFolder();
    if (home.empty()) return {};
    config = home + "/.config";
  }
  return config + "/orvandile/registry.sqlite3";
}

bool SplitKeyPath(const std::string& path, std::vector<std::string>* names) {
  names->clear();
  if (path.empty()) return true;
  if (path.front() == '\\') return false;
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    if (end == start || end - start > kMaxKeyName) return false;
    names->push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return true;
}

bool MakeParentFolders(const std::string& file) {
  for (std::size_t slash = file.find('/', 1); slash != std::string::npos;
       slash = file.find('/', slash + 1)) {
    std::string folder = file.substr(0, slash);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

}  // namespace registry_detail
