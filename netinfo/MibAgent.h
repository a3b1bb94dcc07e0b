#pragma once
// The MIB-II access layer: the agent module loaded into the process, and the
// few operations that build and release request bindings.

#include <cstdint>
#include <string>

#include "agent/SnmpTypes.h"

// The agent module's file name, looked for beside the executable;
// $ORVANDILE_MIB_AGENT names another file.
inline constexpr const char* kMibAgentFileName = "orvandile-mib.so";
inline constexpr const char* kMibAgentVariable = "ORVANDILE_MIB_AGENT";

struct MibAgent {
  void* agentModule = nullptr;
  // No snmpapi library exists here; the built-in replacements below are used.
  void* snmpapiModule = nullptr;
  SnmpExtensionInitFn snmpExtensionInit = nullptr;
  SnmpExtensionQueryFn snmpExtensionQuery = nullptr;
  void* (*snmpUtilMemAlloc)(uint32_t bytes) = nullptr;
  void (*snmpUtilMemFree)(void* memory) = nullptr;
  uint32_t (*snmpSvcGetUptime)() = nullptr;
  // Handed back by the agent's initialisation; kept, never used.
  SnmpTrapEvent trapEvent = nullptr;
  AsnObjectIdentifier supportedView{};
};

// The one process-wide agent. Written by MibOpen and MibClose only.
extern MibAgent mibAgent;

// 1 when the agent is loaded and its initialisation succeeded, else 0.
int MibOpen();
// Always 1.
int MibClose();
// Where MibOpen loads the agent from.
std::string MibAgentPath();

// Fills a name with a copy of count sub-identifiers in agent memory.
// False when memory runs out: the name is then empty.
bool MibInitName(AsnObjectIdentifier* name, uint32_t count, const uint32_t* ids);
// Releases the name and, for a dynamic string-like value, its bytes.
void MibFreeBinding(SnmpVarBind* binding);

// Agent memory, through the agent's entry points or their replacements.
void* MibAlloc(uint32_t bytes);
void MibFree(void* memory);

// Sends one request. False without an agent or when the agent says so.
bool MibQuery(uint8_t requestType, SnmpVarBindList* bindings);
