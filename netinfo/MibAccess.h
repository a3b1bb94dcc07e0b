#pragma once
// What the table readers and writers need of the MIB-II agent: one request,
// and the agent's memory for the names and values that go into requests.
// The program's is the loaded agent module (MibAgent); tests hand the
// readers one of their own.

#include <cstdint>

#include "agent/SnmpTypes.h"

class MibAccess {
 public:
  virtual ~MibAccess() = default;
  // Sends one request. False without an agent or when the agent says so;
  // error status and index are not examined.
  virtual bool Query(uint8_t requestType, SnmpVarBindList* bindings) = 0;
  // Zero-filled memory that the agent may release or replace.
  virtual void* Alloc(uint32_t bytes) = 0;
  virtual void Free(void* memory) = 0;
};
