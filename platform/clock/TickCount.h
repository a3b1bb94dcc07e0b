#pragma once
// Milliseconds of a steady clock, wrapping at 2^32 as GetTickCount does.

#include <cstdint>

uint32_t GetTickCount();
