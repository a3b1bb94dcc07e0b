#include "dialogs/NewCard.h"

#include "netinfo/RoutePlans.h"
#include "session/PlanOptions.h"
#include "session/SessionSetup.h"

uint32_t NewCardGateway(const std::vector<InterfaceEntry>& readNow, const std::vector<InterfaceEntry>& kept,
                        int32_t card) {
  const uint32_t now = CardGatewayOf(readNow.data(), static_cast<int>(readNow.size()), card);
  return now != 0 ? now : CardGatewayOf(kept.data(), static_cast<int>(kept.size()), card);
}

void ApplyNewCard(const NewCardParts& parts, uint32_t gateway) {
  const Settings& s = parts.settings;
  DiscoveryResults& d = parts.discovery;
  const int32_t card = s.cardSelected;
  if (card >= 0 && static_cast<std::size_t>(card) < d.interfaces.size()) {
    if (const uint32_t own = parts.routes.CardOwnGateway(d.interfaces[static_cast<std::size_t>(card)].interfaceIndex)) {
      gateway = own;
    }
  }
  d.adapters.cardGateway = gateway;
  if (gateway != 0 && card >= 0 && static_cast<std::size_t>(card) < d.interfaces.size()) {
    d.interfaces[static_cast<std::size_t>(card)].address.defaultGateway = gateway;
  }
  // Once the session has ended its adapter is gone: a default route to it
  // would leave the machine with none.
  const bool sessionUp = parts.state.sessionSeen != 0 && parts.state.sessionActive != 0;
  if (!sessionUp || s.rtc != 0 || gateway == 0) return;
  parts.routes.ApplySessionUpPlan(SessionRouteInputsOf(d, card, PlanOptionsOf(s)));
}
