// Two copies of the program write the same key at once.
#include "platform/registry/Registry.h"

#include "tests/platform/registry/TempRegistry.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

constexpr int kWrites = 150;

// Runs in a forked child: exits 0 when every write succeeded.
[[noreturn]] void WriteMany(int writer) {
  int failures = 0;
  for (int i = 0; i < kWrites; ++i) {
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Orvandile", 0, "REG_NONE", 0, KEY_ALL_ACCESS,
                       nullptr, &key, nullptr) != ERROR_SUCCESS) {
      ++failures;
      continue;
    }
    std::string name = "W" + std::to_string(writer) + "_" + std::to_string(i);
    DWORD value = static_cast<DWORD>(i);
    if (RegSetValueEx(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4) != ERROR_SUCCESS)
      ++failures;
    RegCloseKey(key);
  }
  _exit(failures == 0 ? 0 : 1);
}

TEST(RegistryProcessesTest, TwoProcessesWriteAtOnceWithoutLosingWrites) {
  TempRegistry temp;
  constexpr int kWriters = 3;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) WriteMany(w);
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Orvandile", 0, KEY_READ, &key), ERROR_SUCCESS);
  for (int w = 0; w < kWriters; ++w) {
    for (int i = 0; i < kWrites; ++i) {
      std::string name = "W" + std::to_string(w) + "_" + std::to_string(i);
      DWORD value = 0;
      DWORD size = sizeof value;
      ASSERT_EQ(RegQueryValueEx(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
                ERROR_SUCCESS)
          << name;
      EXPECT_EQ(value, static_cast<DWORD>(i));
    }
  }
  RegCloseKey(key);
}

}  // namespace
