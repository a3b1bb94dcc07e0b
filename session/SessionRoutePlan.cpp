#include "session/SessionRoutePlan.h"

#include <arpa/inet.h>
#include <linux/rtnetlink.h>

#include <algorithm>

namespace {

constexpr uint32_t kClassBMask = Ipv4Address(255, 255, 0, 0);
constexpr uint32_t kNetwork193 = Ipv4Address(193, 0, 0, 0);

// Routes that take traffic in the main table; local and broadcast ones live
// in the local table.
bool Takes(const RouteRow& row) { return row.type != RTN_LOCAL && row.type != RTN_BROADCAST; }

// A route that catches traffic meant for the world: wide, and not in the
// multicast and reserved space (a 224.0.0.0/4 route on a card is no lead).
bool CatchesTheWorld(const RouteRow& row) {
  return row.prefixLength <= kWidestOtherPrefix && (ntohl(row.destination) >> 24) < 224;
}

bool Same(const RouteRow& row, uint32_t destination, uint32_t prefixLength) {
  return row.destination == destination && row.prefixLength == prefixLength;
}

bool GoesThrough(const RouteRow& row, uint32_t gateway, int32_t interfaceIndex) {
  if (row.nextHops.size() > 1) return false;
  return row.gateway == gateway && (interfaceIndex == 0 || row.interfaceIndex == interfaceIndex);
}

// The lowest metric not taken by another route of that destination and
// prefix, from `from` up: a twin of the same key would be refused (a route
// added with "ip route add") or be the one replaced ("ip route replace").
uint32_t FreeMetric(const std::vector<const RouteRow*>& others, uint32_t destination, uint32_t prefixLength,
                    uint32_t from) {
  uint32_t metric = from;
  for (bool taken = true; taken;) {
    taken = false;
    for (const RouteRow* row : others) {
      if (Same(*row, destination, prefixLength) && row->priority == metric) {
        taken = true;
        ++metric;
        break;
      }
    }
  }
  return metric;
}

// The server's route leads over every other route to it: a metric below
// theirs, or at 0 put ahead of theirs (the kernel looks up routes of equal
// metric in the order they went in, and a route added beside them goes
// first). None when the best of them already goes through the cable.
void PlanServerRoute(const std::vector<const RouteRow*>& others, const SessionRouteInputs& in,
                     SessionRoutePlan& plan) {
  const RouteRow* best = nullptr;
  for (const RouteRow* row : others) {
    if (Same(*row, in.serverAddress, 32) && (!best || row->priority < best->priority)) best = row;
  }
  if (best && GoesThrough(*best, in.cableGateway, in.cableInterface)) return;
  uint32_t metric = kSessionRouteMetric;
  if (best) metric = best->priority > 0 ? best->priority - 1 : 0;
  plan.routes.push_back({in.serverAddress, 32, in.cableGateway, in.cableInterface, metric, 0});
}

void PlanLocalNetwork(const std::vector<const RouteRow*>& others, uint32_t network, const SessionRouteInputs& in,
                      SessionRoutePlan& plan) {
  for (const RouteRow* row : others) {
    if (Same(*row, network, 16) && GoesThrough(*row, in.cableGateway, in.cableInterface)) return;
  }
  plan.routes.push_back(
      {network, 16, in.cableGateway, in.cableInterface, FreeMetric(others, network, 16, kSessionRouteMetric), 0});
}

// The whole address space in 2^bits blocks of prefix `bits`, on the adapter.
void PlanLead(const std::vector<const RouteRow*>& others, const SessionRouteInputs& in, SessionRoutePlan& plan) {
  uint32_t widest = 0;
  for (const RouteRow* row : others) {
    if (CatchesTheWorld(*row)) widest = std::max(widest, row->prefixLength);
  }
  const uint32_t bits = widest + 1;
  for (uint32_t block = 0; block < (1u << bits); ++block) {
    const uint32_t destination = htonl(block << (32 - bits));
    plan.routes.push_back({destination, static_cast<uint8_t>(bits), 0, in.adapterInterface,
                           FreeMetric(others, destination, bits, kSessionRouteMetric), in.adapterAddress});
  }
}

}  // namespace

bool IsSessionRow(const RouteRow& row) { return row.protocol == kSessionRouteProtocol; }

SessionRoutePlan PlanSessionRoutes(const std::vector<RouteRow>& table, const SessionRouteInputs& in) {
  std::vector<const RouteRow*> others;
  others.reserve(table.size());
  for (const RouteRow& row : table) {
    if (!IsSessionRow(row) && Takes(row)) others.push_back(&row);
  }
  SessionRoutePlan plan;
  const bool cableKnown = in.cableGateway != 0 && in.cableInterface > 0;
  if (in.serverAddress == 0) {
    plan.serverUnreachable = "aucun serveur d'accès AOL n'a été trouvé";
  } else if (!cableKnown) {
    plan.serverUnreachable = "la passerelle du câble n'est pas connue";
  } else {
    PlanServerRoute(others, in, plan);
  }
  if (in.routeLocal && cableKnown) {
    PlanLocalNetwork(others, kNetwork193, in, plan);
    PlanLocalNetwork(others, in.cableGateway & kClassBMask, in, plan);
  }
  if (plan.serverUnreachable.empty() && in.adapterInterface > 0) PlanLead(others, in, plan);
  return plan;
}
