#pragma once
// The route changes the helper makes: through the program's own MIB-II
// agent module, loaded from the helper's folder (never from a path the
// environment names), exactly as the program would have made them.

#include <string>

#include "netinfo/MibAgent.h"
#include "privileged/HelperProtocol.h"

class RouteWriter {
 public:
  RouteWriter();
  ~RouteWriter();
  RouteWriter(const RouteWriter&) = delete;
  RouteWriter& operator=(const RouteWriter&) = delete;

  RouteReply Apply(const RouteRequest& request);

 private:
  MibAgent agent_;
  bool opened_ = false;
};
