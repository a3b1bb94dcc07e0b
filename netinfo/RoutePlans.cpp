#include "netinfo/RoutePlans.h"

#include "netinfo/RouteWrite.h"

namespace {

constexpr uint32_t kHostMask = Ipv4Address(255, 255, 255, 255);
constexpr uint32_t kClassBMask = Ipv4Address(255, 255, 0, 0);
constexpr uint32_t kNetwork193 = Ipv4Address(193, 0, 0, 0);

// The first two octets of an address followed by 0.0.
uint32_t ClassBNetworkOf(uint32_t address) { return address & kClassBMask; }

// Without a known server a host route would be one to 0.0.0.0, the default
// route's own destination, so it is left out.
void AddServerRoute(MibAccess& mib, uint32_t serverAddress, uint32_t cardGateway) {
  if (serverAddress != 0) MibAddRoute(mib, serverAddress, kHostMask, cardGateway);
}

void DeleteServerRoute(MibAccess& mib, uint32_t serverAddress) {
  if (serverAddress != 0) MibDeleteRoute(mib, serverAddress);
}

void SendDefaultRouteTo(MibAccess& mib, uint32_t nextHop) {
  MibDeleteRoute(mib, 0);
  MibAddRoute(mib, 0, 0, nextHop);
}

}  // namespace

uint32_t CardGatewayOf(const InterfaceEntry* interfaces, int interfaceCount, int cardSelected) {
  if (!interfaces || cardSelected < 0 || cardSelected >= interfaceCount) return 0;
  return interfaces[cardSelected].address.defaultGateway;
}

void ApplySessionUpPlan(MibAccess& mib, uint32_t serverAddress, uint32_t cardGateway, uint32_t clientAddress,
                        const RoutePlanOptions& options) {
  if (options.rtc) return;
  AddServerRoute(mib, serverAddress, cardGateway);
  if (options.routeLocal) {
    MibAddRoute(mib, kNetwork193, kClassBMask, cardGateway);
    MibAddRoute(mib, ClassBNetworkOf(cardGateway), kClassBMask, cardGateway);
  }
  SendDefaultRouteTo(mib, clientAddress);
}

void ApplySessionDownPlan(MibAccess& mib, uint32_t serverAddress, uint32_t cardGateway,
                          const RoutePlanOptions& options) {
  if (options.rtc) return;
  DeleteServerRoute(mib, serverAddress);
  SendDefaultRouteTo(mib, cardGateway);
}

void ApplyNewCardPlan(MibAccess& mib, uint32_t serverAddress, uint32_t newCardGateway, uint32_t clientAddress,
                      const RoutePlanOptions& options) {
  if (options.rtc) return;
  DeleteServerRoute(mib, serverAddress);
  MibDeleteRoute(mib, 0);
  ApplySessionUpPlan(mib, serverAddress, newCardGateway, clientAddress, options);
}

void ApplyResetPlan(MibAccess& mib, uint32_t builtInGateway, const RoutePlanOptions& options) {
  if (options.rtc) return;
  SendDefaultRouteTo(mib, builtInGateway);
}

void ApplyKillAolPlan(MibAccess& mib, uint32_t builtInGateway) { SendDefaultRouteTo(mib, builtInGateway); }

void ApplyEndOfUserSessionPlan(MibAccess& mib, uint32_t builtInGateway) { SendDefaultRouteTo(mib, builtInGateway); }
