#include "netinfo/testing/FakeRouteKernel.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cerrno>

namespace {

bool SameKey(const RouteRow& a, const RouteRow& b) {
  return a.destination == b.destination && a.prefixLength == b.prefixLength && a.tos == b.tos &&
         a.priority == b.priority && a.table == b.table;
}

bool Matches(const RouteRow& row, const RouteRow& wanted) {
  return SameKey(row, wanted) && row.protocol == wanted.protocol && row.gateway == wanted.gateway &&
         row.interfaceIndex == wanted.interfaceIndex && row.preferredSource == wanted.preferredSource &&
         row.nextHops.size() <= 1;
}

std::string Dotted(uint32_t address) {
  char text[INET_ADDRSTRLEN] = {};
  in_addr value{};
  value.s_addr = address;
  inet_ntop(AF_INET, &value, text, sizeof text);
  return text;
}

}  // namespace

bool FakeRouteKernel::ReadMainRoutes(std::vector<RouteRow>& out) {
  out = table;
  return true;
}

bool FakeRouteKernel::ReadBeyondIpv4(RoutingBeyondIpv4& out) {
  out = beyond;
  return true;
}

RouteWriteAnswer FakeRouteKernel::Write(const RouteWriteRequest& request) {
  requests.push_back(request);
  const int error = Apply(request);
  return {error, KernelAnswerText({error, {}})};
}

int FakeRouteKernel::Apply(const RouteWriteRequest& request) {
  if (refuse) {
    if (const int error = refuse(request)) return error;
  }
  RouteRow row = KernelRowOf(request.route);
  if (request.kind == RouteWriteKind::kRemove) {
    const auto found = std::find_if(table.begin(), table.end(), [&](const RouteRow& r) { return Matches(r, row); });
    if (found == table.end()) return ESRCH;
    table.erase(found);
    return 0;
  }
  if (std::any_of(table.begin(), table.end(), [&](const RouteRow& r) { return Matches(r, row); })) return EEXIST;
  if (row.interfaceIndex == 0) {
    // The kernel finds the link of the gateway: the first route on a link that covers it.
    for (const RouteRow& r : table) {
      const uint32_t mask = r.prefixLength == 0 ? 0 : htonl(~uint32_t{0} << (32 - r.prefixLength));
      if (r.gateway == 0 && r.prefixLength > 0 && (row.gateway & mask) == r.destination) {
        row.interfaceIndex = r.interfaceIndex;
        break;
      }
    }
  }
  row.nextHops = {{row.gateway, row.interfaceIndex, 0, 0}};
  const auto twin = std::find_if(table.begin(), table.end(), [&](const RouteRow& r) { return SameKey(r, row); });
  table.insert(twin, row);
  return 0;
}

std::vector<std::string> FakeRouteKernel::TakeRequests() {
  std::vector<std::string> out;
  for (const RouteWriteRequest& r : requests) {
    out.push_back(std::string(r.kind == RouteWriteKind::kAdd ? "add " : "remove ") + RouteText(r.route));
  }
  requests.clear();
  return out;
}

std::string RowText(const RouteRow& row) {
  std::string text = Dotted(row.destination) + "/" + std::to_string(row.prefixLength);
  if (row.gateway) text += " via " + Dotted(row.gateway);
  text += " dev " + std::to_string(row.interfaceIndex) + " metric " + std::to_string(row.priority) + " proto " +
          std::to_string(row.protocol);
  return text;
}
