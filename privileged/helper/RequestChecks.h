#pragma once
// What the helper allows beyond a request's form: only what the program's
// TIME exchange and pinger need. Each check gives the reason of a refusal,
// or nothing when the request may go on.

#include <cstdint>
#include <optional>
#include <string>

#include "netinfo/RouteWriter.h"
#include "privileged/HelperProtocol.h"

// The TIME exchange sets the clock only to a time in the same hour of the
// day (UTC) as the clock's own, and the kernel holds no time before 1970.
std::optional<std::string> ClockRefusal(const ClockRequest& request, int64_t nowUnixSeconds);
// The Unix time of a TIME answer.
int64_t UnixSecondsOf(uint32_t secondsSince1900);

// The pinger's requests carry the program's identifier (the low 16 bits of
// its pid) and go to one host: not 0.0.0.0, a broadcast, a multicast group
// or a reserved address.
std::optional<std::string> EchoRefusal(const EchoRequest& request, int32_t programPid);

// At most one echo every kEchoSpacingMs: the pinger sends one a second.
inline constexpr int64_t kEchoSpacingMs = 500;

// A session route's request as the program's writer made it; whether the
// plans make it is RouteWriteRefusal's to say.
RouteWriteRequest SessionRouteRequestOf(const SessionRouteChange& change);
