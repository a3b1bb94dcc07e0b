#include "netinfo/RoutePlans.h"

uint32_t CardGatewayOf(const InterfaceEntry* interfaces, int interfaceCount, int cardSelected) {
  if (!interfaces || cardSelected < 0 || cardSelected >= interfaceCount) return 0;
  return interfaces[cardSelected].address.defaultGateway;
}
