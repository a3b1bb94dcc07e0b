#pragma once
// The TIME protocol's answer (RFC 868): seconds since 1 January 1900, 00:00:00 UTC.

#include <cstdint>

#include "platform/clock/SystemTime.h"

inline constexpr uint16_t kTimeProtocolPort = 37;

// The file time of 1 January 1900, 00:00:00.000 UTC.
inline constexpr FileTime kTimeProtocolEpoch = 94354848000000000ULL;

// `secondsSince1900` as the server sent it, already in host order.
SystemTime TimeProtocolToSystemTime(uint32_t secondsSince1900);
