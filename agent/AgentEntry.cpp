// The module's entry points: the SNMP extension interface over the kernel.

#include <mutex>
#include <vector>

#include "agent/Bindings.h"
#include "agent/LinuxKernel.h"
#include "agent/MibView.h"
#include "agent/RouteSet.h"
#include "agent/SnmpTypes.h"

#define ORV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

uint32_t kSupportedView[] = {1, 3, 6, 1, 2, 1};

// Queries may come from several threads; one lock keeps the snapshots whole.
struct Agent {
  std::mutex mutex;
  std::unique_ptr<Kernel> kernel = MakeLinuxKernel();
  MibView view{*kernel};
  Oid nextName;  // reused from query to query
};

Agent& TheAgent() {
  static Agent agent;
  return agent;
}

bool Answer(int32_t status, int32_t index, int32_t* errorStatus, int32_t* errorIndex) {
  if (errorStatus) *errorStatus = status;
  if (errorIndex) *errorIndex = index;
  return status == kSnmpNoError;
}

int32_t StatusOf(MibLookup r) {
  return r == MibLookup::kNoSuchName ? kSnmpNoSuchName : kSnmpGenErr;
}

bool Read(Agent& agent, bool next, SnmpVarBindList& list, int32_t* errorStatus, int32_t* errorIndex) {
  for (uint32_t i = 0; i < list.len; ++i) {
    SnmpVarBind& b = list.list[i];
    const int32_t index = static_cast<int32_t>(i + 1);
    MibValue value;
    if (next) {
      const MibLookup r = agent.view.GetNext(NameOf(b), agent.nextName, value);
      if (r != MibLookup::kFound) return Answer(StatusOf(r), index, errorStatus, errorIndex);
      if (!PutName(b, agent.nextName)) return Answer(kSnmpGenErr, index, errorStatus, errorIndex);
    } else {
      const MibLookup r = agent.view.Get(NameOf(b), value);
      if (r != MibLookup::kFound) return Answer(StatusOf(r), index, errorStatus, errorIndex);
    }
    if (!PutValue(b, value)) return Answer(kSnmpGenErr, index, errorStatus, errorIndex);
  }
  return Answer(kSnmpNoError, 0, errorStatus, errorIndex);
}

bool Write(Agent& agent, const SnmpVarBindList& list, int32_t* errorStatus, int32_t* errorIndex) {
  std::vector<std::pair<Oid, MibValue>> bindings;
  for (uint32_t i = 0; i < list.len; ++i) {
    const OidView name = NameOf(list.list[i]);
    bindings.emplace_back(Oid(name.begin(), name.end()), ValueOf(list.list[i]));
  }
  const SetResult r = ApplyRouteSet(*agent.kernel, bindings);
  agent.view.Drop();
  return Answer(r.errorStatus, r.errorIndex, errorStatus, errorIndex);
}

}  // namespace

ORV_EXPORT bool SnmpExtensionInit(uint32_t, SnmpTrapEvent* trapEvent, AsnObjectIdentifier* supportedView) {
  if (trapEvent) *trapEvent = nullptr;  // this agent sends no traps
  if (supportedView) *supportedView = {6, kSupportedView};
  std::lock_guard lock(TheAgent().mutex);
  return true;
}

ORV_EXPORT bool SnmpExtensionQuery(uint8_t requestType, SnmpVarBindList* bindings, int32_t* errorStatus,
                                   int32_t* errorIndex) {
  if (!bindings || (bindings->len && !bindings->list)) {
    return Answer(kSnmpGenErr, 0, errorStatus, errorIndex);
  }
  Agent& agent = TheAgent();
  std::lock_guard lock(agent.mutex);
  switch (requestType) {
    case kSnmpGet: return Read(agent, false, *bindings, errorStatus, errorIndex);
    case kSnmpGetNext: return Read(agent, true, *bindings, errorStatus, errorIndex);
    case kSnmpSet: return Write(agent, *bindings, errorStatus, errorIndex);
    default: return Answer(kSnmpGenErr, 0, errorStatus, errorIndex);
  }
}
