#pragma once
// ipRouteTable as RFC 1213 numbers it: the columns of ipRouteEntry and the
// values of ipRouteType. The agent serves them; its callers name them.

#include <cstdint>

inline constexpr uint32_t kIpRouteDest = 1;
inline constexpr uint32_t kIpRouteIfIndex = 2;
inline constexpr uint32_t kIpRouteMetric1 = 3;
inline constexpr uint32_t kIpRouteMetric2 = 4;
inline constexpr uint32_t kIpRouteMetric3 = 5;
inline constexpr uint32_t kIpRouteMetric4 = 6;
inline constexpr uint32_t kIpRouteNextHop = 7;
inline constexpr uint32_t kIpRouteType = 8;
inline constexpr uint32_t kIpRouteProto = 9;
inline constexpr uint32_t kIpRouteAge = 10;
inline constexpr uint32_t kIpRouteMask = 11;
inline constexpr uint32_t kIpRouteMetric5 = 12;
inline constexpr uint32_t kIpRouteInfo = 13;
inline constexpr uint32_t kIpRouteColumns = 13;

inline constexpr int32_t kIpRouteTypeOther = 1;
inline constexpr int32_t kIpRouteTypeInvalid = 2;  // a SET of it deletes the route
inline constexpr int32_t kIpRouteTypeDirect = 3;
inline constexpr int32_t kIpRouteTypeIndirect = 4;
