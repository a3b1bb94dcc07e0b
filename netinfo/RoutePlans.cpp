#include "netinfo/RoutePlans.h"

#include "netinfo/RouteWrite.h"

namespace {

constexpr uint32_t kHostMask = Ipv4Address(255, 255, 255, 255);
constexpr uint32_t kClassBMask = Ipv4Address(255, 255, 0, 0);
constexpr uint32_t kNetwork193 = Ipv4Address(193, 0, 0, 0);

bool RoutesServerThroughCable(const RoutePlanOptions& o) { return o.isNtFamily == 0 || o.forceRouteDialer != 0; }

// The first two octets of an address followed by 0.0.
uint32_t ClassBNetworkOf(uint32_t address) { return address & kClassBMask; }

// Without a known server a host route would be one to 0.0.0.0, the default
// route's own destination, so it is left out.
void AddServerRoute(uint32_t serverAddress, uint32_t cardGateway) {
  if (serverAddress != 0) MibAddRoute(serverAddress, kHostMask, cardGateway);
}

void DeleteServerRoute(uint32_t serverAddress) {
  if (serverAddress != 0) MibDeleteRoute(serverAddress);
}

void SendDefaultRouteTo(uint32_t nextHop) {
  MibDeleteRoute(0);
  MibAddRoute(0, 0, nextHop);
}

}  // namespace

uint32_t CardGatewayOf(const InterfaceEntry* interfaces, int interfaceCount, int cardSelected) {
  if (!interfaces || cardSelected < 0 || cardSelected >= interfaceCount) return 0;
  return interfaces[cardSelected].address.defaultGateway;
}

void ApplySessionUpPlan(uint32_t serverAddress, uint32_t cardGateway, uint32_t clientAddress,
                        const RoutePlanOptions& options) {
  if (options.rtc) return;
  if (RoutesServerThroughCable(options)) AddServerRoute(serverAddress, cardGateway);
  if (options.routeLocal) {
    MibAddRoute(kNetwork193, kClassBMask, cardGateway);
    MibAddRoute(ClassBNetworkOf(cardGateway), kClassBMask, cardGateway);
  }
  SendDefaultRouteTo(clientAddress);
}

void ApplySessionDownPlan(uint32_t serverAddress, uint32_t cardGateway, const RoutePlanOptions& options) {
  if (options.rtc) return;
  if (RoutesServerThroughCable(options)) DeleteServerRoute(serverAddress);
  SendDefaultRouteTo(cardGateway);
}

void ApplyNewCardPlan(uint32_t serverAddress, uint32_t newCardGateway, uint32_t clientAddress,
                      const RoutePlanOptions& options) {
  if (options.rtc) return;
  if (RoutesServerThroughCable(options)) DeleteServerRoute(serverAddress);
  MibDeleteRoute(0);
  ApplySessionUpPlan(serverAddress, newCardGateway, clientAddress, options);
}

void ApplyResetPlan(uint32_t builtInGateway, const RoutePlanOptions& options) {
  if (options.rtc) return;
  SendDefaultRouteTo(builtInGateway);
}

void ApplyKillAolPlan(uint32_t builtInGateway) { SendDefaultRouteTo(builtInGateway); }

void ApplyEndOfUserSessionPlan(uint32_t builtInGateway) { SendDefaultRouteTo(builtInGateway); }
