#pragma once
// The host name of an IPv4 address, from the resolver, with a time-out.

#include <chrono>
#include <cstdint>

// How long a reverse look-up may take before the dotted address is used.
inline constexpr std::chrono::milliseconds kHostNameTimeout{5000};

// Fills the buffer with a zero-terminated name (or dotted address, first
// octet first) and returns it. With useLocalName set, 0.0.0.0 and 127.0.0.1
// give this machine's host name.
char* HostNameOf(int useLocalName, uint32_t address, char* buffer, int bufferLength,
                 std::chrono::milliseconds timeout = kHostNameTimeout);
