#include "netinfo/testing/ScriptedAgentModule.h"

#include <dlfcn.h>

const char* ScriptedAgentModule::Path() { return SCRIPTED_AGENT_PATH; }

ScriptedAgentModule::~ScriptedAgentModule() {
  if (module_) dlclose(module_);
}

bool ScriptedAgentModule::Open(std::string* why) {
  if (!module_) module_ = dlopen(Path(), RTLD_NOW | RTLD_LOCAL);
  if (!module_) {
    if (why) *why = dlerror();
    return false;
  }
  auto stateOf = reinterpret_cast<ScriptedAgentStateFn>(dlsym(module_, kScriptedAgentStateSymbol));
  if (!stateOf) {
    if (why) *why = std::string("no ") + kScriptedAgentStateSymbol + " in " + Path();
    return false;
  }
  state_ = stateOf();
  *state_ = ScriptedAgentState{};
  return true;
}
