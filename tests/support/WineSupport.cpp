/*
 * Finds the tests' Wine prefix in the environment and ends what runs in it; without a prefix
 * nothing is done.
 */
#include "tests/support/WineSupport.h"

#include <cstdlib>

#include "tests/support/Command.h"

std::string TestWinePrefix() {
  const char* prefix = std::getenv("ORV_WINE_PREFIX");
  return prefix != nullptr ? prefix : "";
}

void EndWinePrograms() {
  const std::string prefix = TestWinePrefix();
  if (prefix.empty()) return;
  ChildOptions options;
  options.environment = {"WINEPREFIX=" + prefix};
  // First -k kills the prefix's wineserver, then -w waits until it has ended.
  for (const char* step : {"-k", "-w"}) {
    ChildProgram server;
    std::string why;
    if (server.Start({"wineserver", step}, options, &why)) server.WaitForExit(std::chrono::seconds(20));
  }
}
