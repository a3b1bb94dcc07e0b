// Programs run from the tests: what they write, how they end, and the bounds
// on waiting for them.
#include "tests/support/Command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes "out" to its standard output, "err" to its standard error, exits 3.
const std::vector<std::string> kWritesBoth = {
    "python3", "-c",
    "import sys; print('out', flush=True); print('err', file=sys.stderr, flush=True); sys.exit(3)"};

// In the first case both streams share one pipe, and the script flushes each line, which fixes the
// order "out", "err". The time-out case ends after 1 second instead of 30, with the -1 that a
// killed program gives. The last two differ in where they fail: the missing program in
// posix_spawnp, the empty argv before anything is spawned.
TEST(RunCommand, GivesTheExitCodeAndWhatTheProgramWrote) {
  const struct {
    const char* what;
    std::vector<std::string> argv;
    CommandOptions options;
    int exitCode;
    std::string output;
  } cases[] = {
      {"errors in the output", kWritesBoth, {}, 3, "out\nerr\n"},
      {"errors kept apart", kWritesBoth, {.errorsInOutput = false}, 3, "out\n"},
      {"killed at the time-out", {"sleep", "30"}, {.timeout = std::chrono::seconds(1)}, -1, ""},
      {"no such program", {"orv-no-such-program"}, {}, -1,
       "cannot start orv-no-such-program: No such file or directory"},
      {"nothing to run", {}, {}, -1, "cannot start nothing: Invalid argument"},
  };
  for (const auto& c : cases) {
    const CommandResult result = RunCommand(c.argv, c.options);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.what;
    EXPECT_EQ(result.output, c.output) << c.what;
  }
  EXPECT_TRUE(RunProgram({"true"}));
  EXPECT_FALSE(RunProgram({"false"}));
}

TEST(ChildProgram, ReadsUpToTheMarkerOnTheDescriptorItWasGiven) {
  ChildOptions options;
  // The script's print goes to standard output, which quiet sends to /dev/null, so the pipe on
  // descriptor 3 carries only the "12" line.
  options.pipeDescriptor = 3;
  options.quiet = true;
  ChildProgram child;
  std::string why;
  const std::vector<std::string> argv = {
      "python3", "-c", "import os, time; os.write(3, b'12\\n'); print('noise'); time.sleep(30)"};
  ASSERT_TRUE(child.Start(argv, options, &why)) << why;
  EXPECT_EQ(child.ReadUntil("\n", std::chrono::seconds(10)), "12\n");
  // The script sleeps for 30 seconds after writing, so a program is still running here for Stop to
  // end.
  child.Stop();
  EXPECT_FALSE(child.running());
}

TEST(ChildProgram, KeepsWhatCameAfterAMarkerForTheLinesReadNext) {
  ChildOptions options;
  options.pipeDescriptor = 1;
  // HOME replaces the test's own entry, and ORV_ADDED is a new one; the script prints both.
  options.environment = {"HOME=/given", "ORV_ADDED=yes"};
  ChildProgram child;
  std::string why;
  const std::vector<std::string> argv = {
      "python3", "-c",
      "import os, time\n"
      "print('ready', os.environ['HOME'], os.environ['ORV_ADDED'])\n"
      "print('text a\\nenter a\\ntext ab\\nenter ab', flush=True)\n"
      "time.sleep(30)"};
  ASSERT_TRUE(child.Start(argv, options, &why)) << why;
  // One write brings every line: each read takes its own part of it.
  EXPECT_EQ(child.ReadUntil("ready ", std::chrono::seconds(10)), "ready ");
  // An empty prefix accepts any line, here the rest of the first one after the marker.
  EXPECT_EQ(child.ReadLine("", std::chrono::seconds(10)), "/given yes");
  // The line "text a" comes first and is passed over for good.
  EXPECT_EQ(child.ReadLine("enter", std::chrono::seconds(10)), "enter a");
  EXPECT_EQ(child.ReadLine("enter", std::chrono::seconds(10)), "enter ab");
  // No line is left, but the sleeping script keeps the pipe open, so it is the 200 milliseconds
  // running out that gives nothing.
  EXPECT_EQ(child.ReadLine("enter", std::chrono::milliseconds(200)), std::nullopt);
}

TEST(ChildProgram, NoMarkerWhenTheProgramEndsWithoutIt) {
  ChildOptions options;
  options.pipeDescriptor = 1;
  ChildProgram child;
  std::string why;
  ASSERT_TRUE(child.Start({"echo", "listening"}, options, &why)) << why;
  // echo ends at once and the pipe closes, so this returns without using up its 10 seconds.
  EXPECT_EQ(child.ReadUntil("ready\n", std::chrono::seconds(10)), std::nullopt);
  EXPECT_FALSE(child.Start({"orv-no-such-program"}, options, &why));
  EXPECT_EQ(why.rfind("cannot start orv-no-such-program", 0), 0u) << why;
  // The failed Start had already stopped and reaped echo.
  EXPECT_FALSE(child.running());
}

}  // namespace
