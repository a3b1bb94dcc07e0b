#pragma once
// Moving values between the agent's own types and the bindings of a request.
// Storage handed to the caller comes from calloc; the caller frees it.

#include "agent/MibValue.h"
#include "agent/Oid.h"
#include "agent/SnmpTypes.h"

OidView NameOf(const SnmpVarBind& binding);
// Replaces the binding's name, in place when it fits; false when memory
// runs out (the old name stays).
bool PutName(SnmpVarBind& binding, const Oid& name);
// Replaces the binding's value, releasing the old one when it owned storage.
bool PutValue(SnmpVarBind& binding, const MibValue& value);
MibValue ValueOf(const SnmpVarBind& binding);
