#include "platform/process/Process.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/WaitFor.h"

namespace {

bool ProcEntryExists(int pid) {
  struct stat info {};
  return stat(("/proc/" + std::to_string(pid)).c_str(), &info) == 0;
}


TEST(ProcessTest, KilledChildIsGoneAndReaped) {
  int pid = SpawnProcess({"sleep", "30"});
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(ProcessExists(pid));
  EXPECT_TRUE(KillProcess(pid));
  EXPECT_FALSE(ProcessExists(pid));
  EXPECT_TRUE(WaitFor([&] { return !ProcEntryExists(pid); })) << "child left as a zombie";
  EXPECT_FALSE(KillProcess(pid));
}

TEST(ProcessTest, ChildThatEndsByItselfIsReapedWithoutBeingAsked) {
  int pid = SpawnProcess({"true"});
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(WaitFor([&] { return !ProcEntryExists(pid); })) << "child left as a zombie";
  EXPECT_FALSE(ProcessExists(pid));
}

TEST(ProcessTest, FailedStartReportsMinusOne) {
  std::string notExecutable = std::string(std::getenv("ORV_SOURCE_DIR") ? std::getenv("ORV_SOURCE_DIR") : ".") +
                              "/platform/process/Process.h";
  for (const auto& argv : std::vector<std::vector<std::string>>{
           {},
           {""},
           {"orvandile-no-such-program"},
           {"/nonexistent/folder/program"},
           {notExecutable}}) {
    EXPECT_EQ(SpawnProcess(argv), -1) << (argv.empty() ? "<empty>" : argv[0]);
  }
}

TEST(ProcessTest, ArgumentsReachTheProgramLiterallyWithoutAShell) {
  std::string pattern = (std::filesystem::temp_directory_path() / "orv-process-XXXXXX").string();
  std::string folder = mkdtemp(pattern.data());
  const std::string name = "$(touch evil) *; touch evil";
  int pid = SpawnProcess({"touch", folder + "/" + name});
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(WaitFor([&] { return !ProcessExists(pid); }));
  EXPECT_TRUE(std::filesystem::exists(folder + "/" + name));
  EXPECT_FALSE(std::filesystem::exists(folder + "/evil"));
  EXPECT_FALSE(std::filesystem::exists("evil"));
  std::filesystem::remove_all(folder);
}

TEST(ProcessTest, OtherProcessesAndBadPids) {
  EXPECT_TRUE(ProcessExists(static_cast<int>(getpid())));
  EXPECT_TRUE(ProcessExists(1));
  for (int pid : {0, -1, -42}) {
    EXPECT_FALSE(ProcessExists(pid)) << pid;
    EXPECT_FALSE(KillProcess(pid)) << pid;
  }
}

TEST(ProcessTest, ChildrenStartedFromSeveralThreads) {
  std::vector<std::thread> threads;
  std::vector<int> pids(4, -1);
  for (std::size_t i = 0; i < pids.size(); ++i) {
    threads.emplace_back([i, &pids] { pids[i] = SpawnProcess({"sleep", "30"}); });
  }
  for (auto& thread : threads) thread.join();
  for (int pid : pids) {
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(KillProcess(pid));
    EXPECT_FALSE(ProcessExists(pid));
  }
}

}  // namespace
