#pragma once
// Points the registry at a fresh database in a temporary folder for one test.

#include <cstdlib>
#include <filesystem>
#include <string>

class TempRegistry {
 public:
  TempRegistry() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orv-registry-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    path_ = folder_ + "/store/registry.sqlite3";
    setenv("ORVANDILE_REGISTRY", path_.c_str(), 1);
  }
  ~TempRegistry() {
    unsetenv("ORVANDILE_REGISTRY");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  TempRegistry(const TempRegistry&) = delete;
  TempRegistry& operator=(const TempRegistry&) = delete;

  const std::string& folder() const { return folder_; }
  const std::string& path() const { return path_; }

 private:
  std::string folder_;
  std::string path_;
};
