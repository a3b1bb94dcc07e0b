#pragma once
// The scripted agent in the test's own process: its own state, calloc and
// free for agent memory. Each test makes its own; nothing is shared.

#include <cstdint>

#include "netinfo/MibAccess.h"
#include "netinfo/testing/ScriptedAgent.h"

class ScriptedMib final : public MibAccess {
 public:
  bool Query(uint8_t requestType, SnmpVarBindList* bindings) override;
  void* Alloc(uint32_t bytes) override;
  void Free(void* memory) override;

  ScriptedAgentState state;
};
