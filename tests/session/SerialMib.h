#pragma once
// A scripted agent that takes one query at a time, as the real agent does,
// for tests in which a worker thread and the test's thread both query it.
// The test changes the script only while no worker queries.

#include <mutex>
#include <utility>
#include <vector>

#include "netinfo/testing/ScriptedMib.h"

class SerialMib final : public MibAccess {
 public:
  bool Query(uint8_t requestType, SnmpVarBindList* bindings) override {
    std::lock_guard guard(lock_);
    return scripted.Query(requestType, bindings);
  }
  void* Alloc(uint32_t bytes) override { return scripted.Alloc(bytes); }
  void Free(void* memory) override { scripted.Free(memory); }
  // The requests so far, leaving none; safe while a worker queries.
  std::vector<ScriptedRequest> TakeRequests() {
    std::lock_guard guard(lock_);
    return std::exchange(scripted.state.requests, {});
  }

  ScriptedMib scripted;

 private:
  std::mutex lock_;
};
