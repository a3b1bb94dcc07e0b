#pragma once
// The gateway that Kill AOL, Reset and the end of the user's session give the
// default route back to. A fixed address is wrong on almost every cable
// network, so it is the cable card's own gateway as the last adapter choice
// found it, kept in the store (value CardGateway of the settings key): a
// Reset after a restart in the middle of a session, when the card has no
// default route of its own, still finds it. The built-in address serves only
// when no adapter choice has ever found one.

#include <cstdint>

inline constexpr const char* kCableGatewayValue = "CardGateway";

class CableGateway {
 public:
  // Takes the stored gateway, if any.
  CableGateway();

  // An adapter choice found this gateway for the cable card; 0 (none, as
  // while a session holds the default route) is not learnt.
  void Learn(uint32_t gateway);
  // The learnt gateway, else the stored one, else the built-in address.
  uint32_t ForRepair() const;

 private:
  uint32_t known_ = 0;
};
