#include "netinfo/MibAgent.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

MibAgent mibAgent;

namespace {

void* BuiltInAlloc(uint32_t bytes) { return std::calloc(1, bytes ? bytes : 1); }
void BuiltInFree(void* memory) { std::free(memory); }
uint32_t BuiltInUptime() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint32_t>(static_cast<uint64_t>(t.tv_sec) * 1000u +
                               static_cast<uint64_t>(t.tv_nsec) / 1000000u);
}

std::string ExecutableFolder() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  std::string exe(path, static_cast<std::size_t>(n));
  const auto slash = exe.rfind('/');
  return slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
}

template <class Fn>
Fn Resolve(void* module, const char* name) {
  return reinterpret_cast<Fn>(dlsym(module, name));
}

}  // namespace

std::string MibAgentPath() {
  const char* chosen = std::getenv(kMibAgentVariable);
  if (chosen && *chosen) return chosen;
  return ExecutableFolder() + "/" + kMibAgentFileName;
}

int MibOpen() {
  mibAgent.agentModule = dlopen(MibAgentPath().c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!mibAgent.agentModule) return 0;
  mibAgent.snmpExtensionInit = Resolve<SnmpExtensionInitFn>(mibAgent.agentModule, kSnmpExtensionInitName);
  mibAgent.snmpExtensionQuery = Resolve<SnmpExtensionQueryFn>(mibAgent.agentModule, kSnmpExtensionQueryName);
  if (!mibAgent.snmpExtensionInit || !mibAgent.snmpExtensionQuery) return 0;

  // No snmpapi library exists here: the built-in allocation, release and uptime serve.
  mibAgent.snmpapiModule = nullptr;
  mibAgent.snmpUtilMemAlloc = BuiltInAlloc;
  mibAgent.snmpUtilMemFree = BuiltInFree;
  mibAgent.snmpSvcGetUptime = BuiltInUptime;

  const uint32_t uptime = mibAgent.snmpSvcGetUptime();
  return mibAgent.snmpExtensionInit(uptime, &mibAgent.trapEvent, &mibAgent.supportedView) ? 1 : 0;
}

int MibClose() {
  if (mibAgent.agentModule) dlclose(mibAgent.agentModule);
  mibAgent.agentModule = nullptr;
  if (mibAgent.snmpapiModule) dlclose(mibAgent.snmpapiModule);
  mibAgent.snmpapiModule = nullptr;
  mibAgent.snmpExtensionInit = nullptr;
  mibAgent.snmpExtensionQuery = nullptr;
  return 1;
}

void* MibAlloc(uint32_t bytes) {
  return mibAgent.snmpUtilMemAlloc ? mibAgent.snmpUtilMemAlloc(bytes) : BuiltInAlloc(bytes);
}

void MibFree(void* memory) {
  if (mibAgent.snmpUtilMemFree) {
    mibAgent.snmpUtilMemFree(memory);
  } else {
    BuiltInFree(memory);
  }
}

bool MibInitName(AsnObjectIdentifier* name, uint32_t count, const uint32_t* ids) {
  name->idLength = count;
  name->ids = static_cast<uint32_t*>(MibAlloc(count * 4));
  if (!name->ids) {
    name->idLength = 0;
    return false;
  }
  if (count) std::memcpy(name->ids, ids, count * 4);
  return true;
}

void MibFreeBinding(SnmpVarBind* binding) {
  if (binding->name.ids) MibFree(binding->name.ids);
  binding->name.ids = nullptr;
  binding->name.idLength = 0;
  AsnAny& v = binding->value;
  if (AsnIsStringLike(v.asnType) && v.asnValue.string.dynamic && v.asnValue.string.stream) {
    MibFree(v.asnValue.string.stream);
    v.asnValue.string.stream = nullptr;
    v.asnValue.string.dynamic = 0;
  }
}

bool MibQuery(uint8_t requestType, SnmpVarBindList* bindings) {
  if (!mibAgent.snmpExtensionQuery) return false;
  int32_t errorStatus = 0;
  int32_t errorIndex = 0;
  return mibAgent.snmpExtensionQuery(requestType, bindings, &errorStatus, &errorIndex);
}
