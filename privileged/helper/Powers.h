#pragma once
// The capabilities this process holds in its effective set, as the
// protocol's power bits.

#include <cstdint>

uint32_t EffectivePowers();
