#pragma once
// A main table in memory that reads and writes as the kernel does for the
// session's requests: a route added beside others of the same key goes
// ahead of them, an exact twin is refused (EEXIST), a removal takes only
// the route that matches every field (else ESRCH). Every request is kept.

#include <functional>
#include <string>
#include <vector>

#include "netinfo/RouteReader.h"
#include "netinfo/RouteWriter.h"

class FakeRouteKernel final : public RouteTableReader, public RouteWriter {
 public:
  bool ReadMainRoutes(std::vector<RouteRow>& out) override;
  bool ReadBeyondIpv4(RoutingBeyondIpv4& out) override;
  // The kernel's words for its errno, as the real writer gives them.
  RouteWriteAnswer Write(const RouteWriteRequest& request) override;

  // The requests as "add ROUTE" / "remove ROUTE" (RouteText), taken.
  std::vector<std::string> TakeRequests();

  std::vector<RouteRow> table;
  RoutingBeyondIpv4 beyond;
  std::vector<RouteWriteRequest> requests;
  // A refusal of the kernel's for a request: its errno, or 0 to let it through.
  std::function<int(const RouteWriteRequest&)> refuse;

 private:
  int Apply(const RouteWriteRequest& request);
};

// A route of the table as "dest/prefix via gw dev N metric M proto P".
std::string RowText(const RouteRow& row);
