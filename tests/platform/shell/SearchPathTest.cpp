#include "platform/shell/SearchPath.h"

#include "tests/platform/shell/TempFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

TEST(SearchPathTest, FoldersComeInTheDocumentedOrder) {
  ScopedEnv path("PATH", "/first::/second/");
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  const std::vector<std::string> expected = {
      program.string(), std::filesystem::current_path().string(),
      (program.parent_path() / "share" / "orvandile").string(), "/first", "/second/"};
  EXPECT_EQ(SearchFolders(), expected);
}

TEST(SearchPathTest, FirstRegularFileWins) {
  TempFolder a;
  TempFolder b;
  std::filesystem::create_directory(a.path() + "/quotas.dat");  // a folder, not a file
  const std::string inB = b.Write("quotas.dat", "b");
  b.Write("NTPServeur.txt", "b");
  const std::string inA = a.Write("NTPServeur.txt", "a");
  const std::vector<std::string> folders = {"/nonexistent", a.path(), b.path() + "/"};

  EXPECT_EQ(SearchPathIn("NTPServeur.txt", folders), inA);
  EXPECT_EQ(SearchPathIn("quotas.dat", folders), inB);
  EXPECT_EQ(SearchPathIn("noticedoc.htm", folders), "");
}

TEST(SearchPathTest, NamesThatAreNotPlainFileNamesAreRefused) {
  TempFolder a;
  a.Write("sub/inner.txt", "x");
  a.Write("inner.txt", "x");
  const std::vector<std::string> folders = {a.path() + "/sub"};
  for (const std::string& name : {std::string("../inner.txt"), std::string("sub/inner.txt"),
                                  a.path() + "/inner.txt", std::string(""), std::string("."),
                                  std::string(".."), std::string("inner.txt\0x", 11)}) {
    EXPECT_EQ(SearchPathIn(name, folders), "") << name;
    EXPECT_EQ(SearchPath(name), "") << name;
  }
  EXPECT_EQ(SearchPathIn("inner.txt", folders), a.path() + "/sub/inner.txt");
}

TEST(SearchPathTest, FindsFilesInTheProgramCurrentAndPathFolders) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  EXPECT_EQ(SearchPath(std::filesystem::path(self).filename().string()), self);

  TempFolder current;
  TempFolder onPath;
  const std::string inCurrent = current.Write("orv-search-current.txt", "c");
  const std::string inPath = onPath.Write("orv-search-path.txt", "p");
  ScopedEnv path("PATH", "/nonexistent:" + onPath.path());
  const std::filesystem::path saved = std::filesystem::current_path();
  std::filesystem::current_path(current.path());
  EXPECT_EQ(SearchPath("orv-search-current.txt"), inCurrent);
  EXPECT_EQ(SearchPath("orv-search-path.txt"), inPath);
  EXPECT_EQ(SearchPath("orv-search-missing.txt"), "");
  std::filesystem::current_path(saved);
}

}  // namespace
