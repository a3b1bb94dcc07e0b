#include <cstdlib>

#include "netinfo/testing/ScriptedMib.h"

bool ScriptedMib::Query(uint8_t requestType, SnmpVarBindList* bindings) {
  return AnswerScriptedQuery(state, requestType, bindings);
}

void* ScriptedMib::Alloc(uint32_t bytes) { return std::calloc(1, bytes ? bytes : 1); }

void ScriptedMib::Free(void* memory) { std::free(memory); }
