#include "privileged/helper/RequestChecks.h"

#include <cstring>

namespace {

// Seconds from 1900-01-01 to 1970-01-01.
constexpr int64_t kTimeEpochOffset = 2208988800;

int64_t HourOfDay(int64_t unixSeconds) { return unixSeconds / 3600 % 24; }

}  // namespace

int64_t UnixSecondsOf(uint32_t secondsSince1900) { return int64_t{secondsSince1900} - kTimeEpochOffset; }

std::optional<std::string> ClockRefusal(const ClockRequest& request, int64_t nowUnixSeconds) {
  const int64_t target = UnixSecondsOf(request.secondsSince1900);
  if (target < 0) return "a time before 1970";
  if (nowUnixSeconds < 0 || HourOfDay(target) != HourOfDay(nowUnixSeconds)) {
    return "a time of hour " + std::to_string(HourOfDay(target)) + " while the clock shows hour " +
           std::to_string(HourOfDay(nowUnixSeconds < 0 ? 0 : nowUnixSeconds));
  }
  return std::nullopt;
}

std::optional<std::string> EchoRefusal(const EchoRequest& request, int32_t programPid) {
  if (request.identifier != static_cast<uint16_t>(programPid & 0xFFFF)) {
    return "identifier " + std::to_string(request.identifier) + " is not the program's";
  }
  uint8_t octets[4];
  std::memcpy(octets, &request.destination, 4);
  const bool unspecified = octets[0] == 0;
  const bool multicastOrReserved = octets[0] >= 224;  // 224/4 and 240/4, 255.255.255.255 with them
  if (unspecified || multicastOrReserved) {
    return "destination " + std::to_string(octets[0]) + "." + std::to_string(octets[1]) + "." +
           std::to_string(octets[2]) + "." + std::to_string(octets[3]) + " is not one host";
  }
  return std::nullopt;
}

RouteWriteRequest SessionRouteRequestOf(const SessionRouteChange& change) {
  RouteWriteRequest request;
  request.kind = change.kind == SessionRouteChange::kRemove ? RouteWriteKind::kRemove : RouteWriteKind::kAdd;
  request.route = SessionRoute{change.destination,
                               change.prefixLength,
                               change.gateway,
                               static_cast<int32_t>(change.interfaceIndex),
                               change.metric,
                               change.preferredSource};
  return request;
}
