// The scripted agent as a loadable module: one state for the module.

#include "netinfo/testing/ScriptedAgent.h"

namespace {
ScriptedAgentState state;
}  // namespace

extern "C" __attribute__((visibility("default"))) ScriptedAgentState* ScriptedAgentStateOf() { return &state; }

extern "C" __attribute__((visibility("default"))) bool SnmpExtensionInit(uint32_t, SnmpTrapEvent* trap,
                                                                         AsnObjectIdentifier* view) {
  ++state.initCalls;
  *trap = nullptr;
  *view = {0, nullptr};
  return state.initResult;
}

extern "C" __attribute__((visibility("default"))) bool SnmpExtensionQuery(uint8_t type, SnmpVarBindList* list,
                                                                          int32_t* errorStatus, int32_t* errorIndex) {
  *errorStatus = 0;
  *errorIndex = 0;
  return AnswerScriptedQuery(state, type, list);
}
