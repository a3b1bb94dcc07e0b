#pragma once
// Loads the scripted agent for one test and builds its objects.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "netinfo/MibAgent.h"
#include "tests/netinfo/ScriptedAgent.h"

using Name = std::vector<uint32_t>;

inline Name Join(Name head, std::initializer_list<uint32_t> tail) {
  head.insert(head.end(), tail);
  return head;
}

inline const Name kIfEntry = {1, 3, 6, 1, 2, 1, 2, 2, 1};
inline const Name kIpAddrEntry = {1, 3, 6, 1, 2, 1, 4, 20, 1};
inline const Name kIpRouteEntry = {1, 3, 6, 1, 2, 1, 4, 21, 1};
inline const Name kTcpConnEntry = {1, 3, 6, 1, 2, 1, 6, 13, 1};
inline const Name kIpForwarding = {1, 3, 6, 1, 2, 1, 4, 1, 0};
inline const Name kUdpInDatagrams = {1, 3, 6, 1, 2, 1, 7, 1, 0};

inline ScriptedCell Number(Name name, uint32_t n, uint8_t tag = 0x02) { return {std::move(name), tag, n, {}, true}; }
inline ScriptedCell Text(Name name, std::string bytes) { return {std::move(name), 0x04, 0, std::move(bytes), true}; }
inline ScriptedCell Address(Name name, uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  return {std::move(name), 0x40, 0, std::string{char(a), char(b), char(c), char(d)}, true};
}

class ScriptedAgentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv(kMibAgentVariable, SCRIPTED_AGENT_PATH, 1);
    module_ = dlopen(SCRIPTED_AGENT_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module_, nullptr) << dlerror();
    auto stateOf = reinterpret_cast<ScriptedAgentStateFn>(dlsym(module_, kScriptedAgentStateSymbol));
    ASSERT_NE(stateOf, nullptr);
    agent = stateOf();
    *agent = ScriptedAgentState{};
  }
  void TearDown() override {
    MibClose();
    if (module_) dlclose(module_);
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
  void* module_ = nullptr;
};
