#pragma once
// An agent whose answers a test sets, in two forms over one answering
// function: ScriptedMib (ScriptedMib.h), handed to the readers and writers in
// the test's own process, and the module orv_scripted_agent, opened by
// ScriptedAgentModule (ScriptedAgentModule.h) for the tests of loading an
// agent. Below, the objects a test gives it.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "agent/SnmpTypes.h"

struct ScriptedCell {
  std::vector<uint32_t> name;
  uint8_t tag = 0x02;
  uint32_t number = 0;
  std::string bytes;
  bool dynamic = true;  // false: the answer points into this cell, unowned
};

struct ScriptedRequest {
  uint8_t type = 0;
  std::vector<ScriptedCell> bindings;  // as the caller sent them
};

struct ScriptedAgentState {
  bool initResult = true;
  int initCalls = 0;
  std::vector<ScriptedCell> objects;  // any order; answered in MIB order
  int queries = 0;                    // queries seen so far
  int failAtQuery = -1;               // that query (0-based) returns false
  int growAtQuery = -1;               // before answering it, growth joins the objects
  std::vector<ScriptedCell> growth;
  bool answerAnyGet = false;          // GET of an unknown name answers INTEGER 3
  bool setResult = true;
  std::vector<ScriptedRequest> requests;
};

// Answers one request from state, as an agent's query entry point does.
// Names and values it hands back come from calloc.
bool AnswerScriptedQuery(ScriptedAgentState& state, uint8_t type, SnmpVarBindList* list);

using ScriptedAgentStateFn = ScriptedAgentState* (*)();
inline constexpr const char* kScriptedAgentStateSymbol = "ScriptedAgentStateOf";

using MibName = std::vector<uint32_t>;

inline MibName Join(MibName head, std::initializer_list<uint32_t> tail) {
  head.insert(head.end(), tail);
  return head;
}

inline const MibName kIfEntry = {1, 3, 6, 1, 2, 1, 2, 2, 1};
inline const MibName kIpAddrEntry = {1, 3, 6, 1, 2, 1, 4, 20, 1};
inline const MibName kIpRouteEntry = {1, 3, 6, 1, 2, 1, 4, 21, 1};
inline const MibName kTcpConnEntry = {1, 3, 6, 1, 2, 1, 6, 13, 1};
inline const MibName kIpForwarding = {1, 3, 6, 1, 2, 1, 4, 1, 0};
inline const MibName kUdpInDatagrams = {1, 3, 6, 1, 2, 1, 7, 1, 0};

inline ScriptedCell Number(MibName name, uint32_t n, uint8_t tag = 0x02) { return {std::move(name), tag, n, {}, true}; }
inline ScriptedCell Text(MibName name, std::string bytes) { return {std::move(name), 0x04, 0, std::move(bytes), true}; }
inline ScriptedCell Address(MibName name, uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  return {std::move(name), 0x40, 0, std::string{char(a), char(b), char(c), char(d)}, true};
}
