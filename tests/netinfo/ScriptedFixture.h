#pragma once
// A scripted agent of the test's own, in process.

#include <gtest/gtest.h>

#include <vector>

#include "netinfo/testing/ScriptedMib.h"

class ScriptedAgentTest : public ::testing::Test {
 protected:
  // The agent answers with these objects from now on.
  void Open(std::vector<ScriptedCell> objects) {
    agent->objects = std::move(objects);
    agent->requests.clear();
    agent->queries = 0;
  }

  ScriptedMib mib;
  ScriptedAgentState* agent = &mib.state;
};
