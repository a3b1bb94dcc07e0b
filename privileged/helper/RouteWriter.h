#pragma once
// The route changes the helper makes: through the program's own MIB-II
// agent module, loaded from the helper's folder (never from a path the
// environment names), exactly as the program would have made them.

#include <string>

#include "netinfo/MibAgent.h"
#include "privileged/HelperProtocol.h"

class AgentRouteWriter {
 public:
  AgentRouteWriter();
  ~AgentRouteWriter();
  AgentRouteWriter(const AgentRouteWriter&) = delete;
  AgentRouteWriter& operator=(const AgentRouteWriter&) = delete;

  RouteReply Apply(const RouteRequest& request);

 private:
  MibAgent agent_;
  bool opened_ = false;
};
