#pragma once
// A scripted agent of the test's own, and the objects it answers with.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "netinfo/testing/ScriptedAgent.h"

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
  // The agent answers with these objects from now on.
  void Open(std::vector<ScriptedCell> objects) {
    agent->objects = std::move(objects);
    agent->requests.clear();
    agent->queries = 0;
  }

  ScriptedMib mib;
  ScriptedAgentState* agent = &mib.state;
};
