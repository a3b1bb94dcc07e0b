#include "platform/process/PrivateFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace {

bool IsFolder(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string ExecutableFolder() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  const std::string exe(path, static_cast<std::size_t>(n));
  const auto slash = exe.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : exe.substr(0, slash);
}

std::string PrivateFileFolder() {
  const std::string own = ExecutableFolder();
  const std::string installed = own + "/../" ORV_PRIVATE_LIBDIR;
  if (!IsFolder(installed)) return own;
  char resolved[PATH_MAX];
  return realpath(installed.c_str(), resolved) != nullptr ? std::string(resolved) : installed;
}
