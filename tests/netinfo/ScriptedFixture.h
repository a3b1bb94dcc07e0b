#pragma once
// Loads the scripted agent for one test.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "netinfo/MibAgent.h"
#include "netinfo/testing/ScriptedAgentModule.h"

class ScriptedAgentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv(kMibAgentVariable, ScriptedAgentModule::Path(), 1);
    std::string why;
    ASSERT_TRUE(module_.Open(&why)) << why;
    agent = module_.State();
  }
  void TearDown() override {
    MibClose();
    unsetenv(kMibAgentVariable);
  }
  // Opens the layer on the scripted agent with these objects.
  void Open(std::vector<ScriptedCell> objects) {
    agent->objects = std::move(objects);
    ASSERT_EQ(MibOpen(), agent->initResult ? 1 : 0);
    agent->requests.clear();
    agent->queries = 0;
  }

  ScriptedAgentState* agent = nullptr;

 private:
  ScriptedAgentModule module_;
};
