#pragma once
// An agent whose answers a test sets, in two forms: ScriptedMib, handed to
// the readers and writers in the test's own process, and the module
// orv_scripted_agent, loaded with MibOpen and reached with
// dlsym("ScriptedAgentStateOf") for the tests of the loading itself.

#include <cstdint>
#include <string>
#include <vector>

#include "agent/SnmpTypes.h"
#include "netinfo/MibAccess.h"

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

// The in-process form: its own state, calloc and free for agent memory.
class ScriptedMib final : public MibAccess {
 public:
  bool Query(uint8_t requestType, SnmpVarBindList* bindings) override;
  void* Alloc(uint32_t bytes) override;
  void Free(void* memory) override;

  ScriptedAgentState state;
};

using ScriptedAgentStateFn = ScriptedAgentState* (*)();
inline constexpr const char* kScriptedAgentStateSymbol = "ScriptedAgentStateOf";
