#include "platform/shell/SearchPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

std::string CurrentFolder() {
  std::error_code error;
  std::filesystem::path current = std::filesystem::current_path(error);
  return error ? std::string() : current.string();
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

}  // namespace

std::string ProgramFolder() {
  std::error_code error;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : program.parent_path().string();
}

std::vector<std::string> SearchFolders() {
  std::vector<std::string> folders;
  const std::string program = ProgramFolder();
  if (!program.empty()) folders.push_back(program);
  const std::string current = CurrentFolder();
  if (!current.empty()) folders.push_back(current);
  if (!program.empty())
    folders.push_back((std::filesystem::path(program) / "../share/orvandile").lexically_normal().string());
  // A privileged process reads no file from folders that a variable names.
  if (const char* path = secure_getenv("PATH")) {
    const std::string entries = path;
    std::size_t start = 0;
    while (start <= entries.size()) {
      std::size_t end = entries.find(':', start);
      if (end == std::string::npos) end = entries.size();
      // An empty entry means the current folder, already searched.
      if (end > start) folders.push_back(entries.substr(start, end - start));
      start = end + 1;
    }
  }
  return folders;
}

std::string SearchPathIn(const std::string& fileName, const std::vector<std::string>& folders) {
  if (!IsPlainName(fileName)) return {};
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;
    std::string candidate = folder.back() == '/' ? folder + fileName : folder + "/" + fileName;
    if (IsRegularFile(candidate)) return candidate;
  }
  return {};
}

std::string SearchPath(const std::string& fileName) { return SearchPathIn(fileName, SearchFolders()); }
