#pragma once
// The scripted agent module opened by a test, so that it sets the module's
// answers and reads what was asked. MibOpen given Path() loads the same
// copy.

#include <string>

#include "netinfo/testing/ScriptedAgent.h"

class ScriptedAgentModule {
 public:
  // Where the build put the module.
  static const char* Path();

  ScriptedAgentModule() = default;
  ~ScriptedAgentModule();
  ScriptedAgentModule(const ScriptedAgentModule&) = delete;
  ScriptedAgentModule& operator=(const ScriptedAgentModule&) = delete;

  // Opens the module and gives its state back to the defaults; false, with
  // why, when it cannot be opened.
  bool Open(std::string* why);
  // Null until opened.
  ScriptedAgentState* State() const { return state_; }

 private:
  void* module_ = nullptr;
  ScriptedAgentState* state_ = nullptr;
};
