// The supervisor demo from outside: its run against aolsim on a private X
// server, as its console shows it.

#include "tests/support/Command.h"
#include "tests/support/PrivateXServer.h"
#include "tests/testbed/aolsim/AolsimHarness.h"

#include <gtest/gtest.h>

namespace {

// What the demo writes to its standard output.
std::string RunDemo(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv = {AolsimFolder() + "/orvandile-supervisor-demo", "--no-registry"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return RunCommand(argv, {.errorsInOutput = false}).output;
}

// True when each text occurs in the output after the one before it.
bool InOrder(const std::string& output, const std::vector<std::string>& texts) {
  std::size_t at = 0;
  for (const std::string& text : texts) {
    at = output.find(text, at);
    if (at == std::string::npos) return false;
    at += text.size();
  }
  return true;
}

TEST(SupervisorDemoTest, FollowsASessionFromLaunchToSignOffWithoutShowingThePassword) {
  std::string error;
  ASSERT_TRUE(PrivateXServer::Shared().Ensure(&error)) << error;
  const std::string output = RunDemo({"--seconds", "12", "--signoff-after", "10", "--password", "sésame"});
  EXPECT_TRUE(InOrder(output, {"AOL launched: " + AolsimFolder() + "/aolsim -njean (",
                               "sign-on window found",
                               "password typed: 6 characters, then Enter",
                               "welcome caption seen (tick 5)",
                               "session recognised: welcome caption seen on 6 ticks",
                               "aolsim signs off", "session ended", "demo over"}))
      << output;
  EXPECT_EQ(output.find("sésame"), std::string::npos) << output;
}

}  // namespace
