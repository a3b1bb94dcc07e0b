#pragma once
// The MIB-II access layer: the agent module loaded into the process, and the
// few operations that build and release request bindings.

#include <cstdint>
#include <string>

#include "agent/SnmpTypes.h"
#include "netinfo/MibAccess.h"

// The agent module's file name, looked for in the program's private folder;
// $ORVANDILE_MIB_AGENT names another file.
inline constexpr const char* kMibAgentFileName = "orvandile-mib.so";
inline constexpr const char* kMibAgentVariable = "ORVANDILE_MIB_AGENT";

// One loaded agent. The program opens one at start and closes it at exit;
// its entry points are only read between the two, from any thread.
class MibAgent final : public MibAccess {
 public:
  bool Query(uint8_t requestType, SnmpVarBindList* bindings) override;
  // Through the agent's entry points, or their built-in replacements.
  void* Alloc(uint32_t bytes) override;
  void Free(void* memory) override;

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
  // Why the last MibOpen returned 0 (dlerror()'s text, or the entry point
  // that is missing or failed); empty after an open that succeeded.
  std::string openFailure;
};

// Loads the module at path into agent: 1 when it is loaded and its
// initialisation succeeded, else 0.
int MibOpen(MibAgent& agent, const std::string& path);
// Always 1.
int MibClose(MibAgent& agent);
// Where the program loads its agent from: its private folder, or the file
// $ORVANDILE_MIB_AGENT names, unless the process runs with raised privileges.
std::string MibAgentPath();

// Fills a name with a copy of count sub-identifiers in agent memory.
// False when memory runs out: the name is then empty.
bool MibInitName(MibAccess& mib, AsnObjectIdentifier* name, uint32_t count, const uint32_t* ids);
// Releases the name and, for a dynamic string-like value, its bytes.
void MibFreeBinding(MibAccess& mib, SnmpVarBind* binding);
