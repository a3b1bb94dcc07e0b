#include "netinfo/MibAgent.h"

#include "platform/process/PrivateFiles.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

void* BuiltInAlloc(uint32_t bytes) { return std::calloc(1, bytes ? bytes : 1); }
void BuiltInFree(void* memory) { std::free(memory); }
uint32_t BuiltInUptime() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint32_t>(static_cast<uint64_t>(t.tv_sec) * 1000u +
                               static_cast<uint64_t>(t.tv_nsec) / 1000000u);
}

template <class Fn>
Fn Resolve(void* module, const char* name) {
  return reinterpret_cast<Fn>(dlsym(module, name));
}

}  // namespace

std::string MibAgentPath() {
  // In a process with raised privileges no variable may choose a module.
  const char* chosen = secure_getenv(kMibAgentVariable);
  if (chosen && *chosen) return chosen;
  return PrivateFileFolder() + "/" + kMibAgentFileName;
}

int MibOpen(MibAgent& agent, const std::string& path) {
  agent.openFailure.clear();
  agent.agentModule = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!agent.agentModule) {
    const char* why = dlerror();
    agent.openFailure = why != nullptr ? why : path + ": not loaded";
    return 0;
  }
  agent.snmpExtensionInit = Resolve<SnmpExtensionInitFn>(agent.agentModule, kSnmpExtensionInitName);
  agent.snmpExtensionQuery = Resolve<SnmpExtensionQueryFn>(agent.agentModule, kSnmpExtensionQueryName);
  if (!agent.snmpExtensionInit || !agent.snmpExtensionQuery) {
    agent.openFailure = path + ": " + (agent.snmpExtensionInit ? kSnmpExtensionQueryName : kSnmpExtensionInitName) +
                        " missing";
    return 0;
  }

  // No snmpapi library exists here: the built-in allocation, release and uptime serve.
  agent.snmpapiModule = nullptr;
  agent.snmpUtilMemAlloc = BuiltInAlloc;
  agent.snmpUtilMemFree = BuiltInFree;
  agent.snmpSvcGetUptime = BuiltInUptime;

  const uint32_t uptime = agent.snmpSvcGetUptime();
  if (agent.snmpExtensionInit(uptime, &agent.trapEvent, &agent.supportedView)) return 1;
  agent.openFailure = path + ": " + kSnmpExtensionInitName + " failed";
  return 0;
}

int MibClose(MibAgent& agent) {
  if (agent.agentModule) dlclose(agent.agentModule);
  agent.agentModule = nullptr;
  if (agent.snmpapiModule) dlclose(agent.snmpapiModule);
  agent.snmpapiModule = nullptr;
  agent.snmpExtensionInit = nullptr;
  agent.snmpExtensionQuery = nullptr;
  return 1;
}

void* MibAgent::Alloc(uint32_t bytes) { return snmpUtilMemAlloc ? snmpUtilMemAlloc(bytes) : BuiltInAlloc(bytes); }

void MibAgent::Free(void* memory) {
  if (snmpUtilMemFree) {
    snmpUtilMemFree(memory);
  } else {
    BuiltInFree(memory);
  }
}

bool MibAgent::Query(uint8_t requestType, SnmpVarBindList* bindings) {
  if (!snmpExtensionQuery) return false;
  int32_t errorStatus = 0;
  int32_t errorIndex = 0;
  return snmpExtensionQuery(requestType, bindings, &errorStatus, &errorIndex);
}

bool MibInitName(MibAccess& mib, AsnObjectIdentifier* name, uint32_t count, const uint32_t* ids) {
  name->idLength = count;
  name->ids = static_cast<uint32_t*>(mib.Alloc(count * 4));
  if (!name->ids) {
    name->idLength = 0;
    return false;
  }
  if (count) std::memcpy(name->ids, ids, count * 4);
  return true;
}

void MibFreeBinding(MibAccess& mib, SnmpVarBind* binding) {
  if (binding->name.ids) mib.Free(binding->name.ids);
  binding->name.ids = nullptr;
  binding->name.idLength = 0;
  AsnAny& v = binding->value;
  if (AsnIsStringLike(v.asnType) && v.asnValue.string.dynamic && v.asnValue.string.stream) {
    mib.Free(v.asnValue.string.stream);
    v.asnValue.string.stream = nullptr;
    v.asnValue.string.dynamic = 0;
  }
}
