#include "privileged/helper/RequestChecks.h"

#include <cstring>

namespace {

// Seconds from 1900-01-01 to 1970-01-01.
constexpr int64_t kTimeEpochOffset = 2208988800;

int64_t HourOfDay(int64_t unixSeconds) { return unixSeconds / 3600 % 24; }

std::string Dotted(uint32_t address) {
  uint8_t octets[4];
  std::memcpy(octets, &address, 4);
  return std::to_string(octets[0]) + "." + std::to_string(octets[1]) + "." + std::to_string(octets[2]) + "." +
         std::to_string(octets[3]);
}

uint8_t FirstOctet(uint32_t address) {
  uint8_t octets[4];
  std::memcpy(octets, &address, 4);
  return octets[0];
}

// Not a multicast group, a reserved or broadcast address, or loopback.
bool OrdinaryAddress(uint32_t address) { return FirstOctet(address) < 224 && FirstOctet(address) != 127; }

uint32_t MaskOfLength(int bits) {
  const uint32_t hostOrder = bits == 0 ? 0 : ~uint32_t{0} << (32 - bits);
  const uint8_t octets[4] = {static_cast<uint8_t>(hostOrder >> 24), static_cast<uint8_t>(hostOrder >> 16),
                             static_cast<uint8_t>(hostOrder >> 8), static_cast<uint8_t>(hostOrder)};
  uint32_t mask;
  std::memcpy(&mask, octets, 4);
  return mask;
}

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

std::optional<std::string> RouteRefusal(const RouteRequest& request) {
  const uint32_t destination = request.destination;
  if (request.kind == RouteRequest::kDelete) {
    if (destination != 0 && !OrdinaryAddress(destination)) return "no route of " + Dotted(destination) + " is the plans'";
    return std::nullopt;
  }
  const uint32_t mask = request.mask;
  if (mask != MaskOfLength(0) && mask != MaskOfLength(16) && mask != MaskOfLength(32)) {
    return "mask " + Dotted(mask) + " is none of the plans' (/0, /16, /32)";
  }
  if ((destination & mask) != destination) return Dotted(destination) + " has bits outside mask " + Dotted(mask);
  if (mask != 0 && !OrdinaryAddress(destination)) return "destination " + Dotted(destination) + " is not one the plans route";
  if (request.nextHop == 0 || !OrdinaryAddress(request.nextHop)) {
    return "next hop " + Dotted(request.nextHop) + " is not one host";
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
