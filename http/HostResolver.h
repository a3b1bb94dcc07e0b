#pragma once
// Name resolution behind a seam, so that tests can count or script look-ups.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The first IPv4 address (network byte order) of a host, or none.
using HostResolver = std::function<std::optional<uint32_t>(const std::string& host)>;

inline constexpr std::chrono::milliseconds kDefaultLookupTimeout{10000};

// The system resolver (hosts file, DNS, numeric addresses), IPv4 only. A
// numeric address is read on the calling thread; a name is looked up on a
// thread of its own, given up after `timeout` and left to finish on its own.
std::optional<uint32_t> ResolveHostAddress(const std::string& host,
                                           std::chrono::milliseconds timeout = kDefaultLookupTimeout);
