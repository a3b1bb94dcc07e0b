#pragma once
// A MIB agent module whose answers a test sets: loaded through
// $ORVANDILE_MIB_AGENT, reached with dlsym("ScriptedAgentStateOf").

#include <cstdint>
#include <string>
#include <vector>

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

using ScriptedAgentStateFn = ScriptedAgentState* (*)();
inline constexpr const char* kScriptedAgentStateSymbol = "ScriptedAgentStateOf";
