#include "netinfo/RouteWriter.h"

#include <arpa/inet.h>
#include <linux/rtnetlink.h>

#include <cerrno>
#include <cstring>

#include "agent/RouteNetlink.h"

namespace {

uint32_t MaskOf(uint32_t prefixLength) {
  return prefixLength == 0 ? 0 : htonl(~uint32_t{0} << (32 - prefixLength));
}

std::string Dotted(uint32_t address) {
  char text[INET_ADDRSTRLEN] = {};
  in_addr value{};
  value.s_addr = address;
  inet_ntop(AF_INET, &value, text, sizeof text);
  return text;
}

// A gateway is one host of a network: not 0.0.0.0/8, a loopback address, a
// multicast group, a reserved address or the broadcast.
bool OneHost(uint32_t address) {
  const uint8_t first = static_cast<uint8_t>(ntohl(address) >> 24);
  return first != 0 && first != 127 && first < 224;
}

}  // namespace

std::optional<std::string> RouteWriteRefusal(const RouteWriteRequest& request) {
  const SessionRoute& r = request.route;
  if (request.kind != RouteWriteKind::kAdd && request.kind != RouteWriteKind::kRemove) return "an unknown kind of request";
  if (r.prefixLength > 32) return "a prefix longer than 32";
  if ((r.destination & ~MaskOf(r.prefixLength)) != 0) return "a destination with bits beyond its prefix";
  if (r.interfaceIndex < 0) return "a negative interface index";
  if (r.preferredSource != 0 && !OneHost(r.preferredSource)) return "a source that is not one host";
  const bool wide = r.prefixLength >= 1 && r.prefixLength <= 8;
  if (wide) {
    if (r.gateway != 0) return "a wide route through a gateway";
    if (r.interfaceIndex == 0) return "a wide route on no link";
    return std::nullopt;
  }
  if (r.prefixLength != 0 && r.prefixLength != 16 && r.prefixLength != 32) {
    return "a route of prefix " + std::to_string(r.prefixLength) + ", which no plan makes";
  }
  if (r.gateway == 0 || !OneHost(r.gateway)) return "a route of prefix " + std::to_string(r.prefixLength) + " through no gateway";
  // The access server and the local networks are hosts and networks of
  // their own, never loopback's or multicast's.
  if (r.prefixLength != 0 && !OneHost(r.destination)) return "a route to " + Dotted(r.destination) + ", which no plan makes";
  return std::nullopt;
}

RouteRow KernelRowOf(const SessionRoute& route) {
  RouteRow row;
  row.destination = route.destination;
  row.prefixLength = route.prefixLength;
  row.priority = route.metric;
  row.protocol = kSessionRouteProtocol;
  row.scope = route.gateway ? RT_SCOPE_UNIVERSE : RT_SCOPE_LINK;
  row.gateway = route.gateway;
  row.interfaceIndex = route.interfaceIndex;
  row.preferredSource = route.preferredSource;
  row.type = RTN_UNICAST;
  row.table = RT_TABLE_MAIN;
  return row;
}

std::optional<SessionRoute> SessionRouteOf(const RouteRow& row) {
  if (row.protocol != kSessionRouteProtocol || row.table != RT_TABLE_MAIN || row.type != RTN_UNICAST ||
      row.tos != 0 || row.nextHops.size() > 1 || row.prefixLength > 32) {
    return std::nullopt;
  }
  return SessionRoute{row.destination, static_cast<uint8_t>(row.prefixLength), row.gateway,
                      row.interfaceIndex,  row.priority,  row.preferredSource};
}

KernelAnswer WriteKernelSessionRoute(const RouteWriteRequest& request) {
  const RouteRow row = KernelRowOf(request.route);
  // Beside the routes of the same destination, never in the place of one.
  return request.kind == RouteWriteKind::kAdd ? AddKernelRoute(row, false) : DeleteKernelRoute(row);
}

std::string KernelAnswerText(const KernelAnswer& answer) {
  if (answer.error == 0) return {};
  // The C library's English words whatever the locale: the ones ip prints
  // and a search finds.
  const char* words = strerrordesc_np(answer.error);
  std::string text = std::string("RTNETLINK answers: ") + (words != nullptr ? words : "error " + std::to_string(answer.error));
  if (!answer.message.empty()) text += " (" + answer.message + ")";
  return text;
}

RouteWriteAnswer KernelRouteWriter::Write(const RouteWriteRequest& request) {
  if (const std::optional<std::string> why = RouteWriteRefusal(request)) {
    return {EINVAL, "not a route the session makes: " + *why};
  }
  const KernelAnswer answer = WriteKernelSessionRoute(request);
  return {answer.error, KernelAnswerText(answer)};
}

std::string RouteText(const SessionRoute& route) {
  std::string text = Dotted(route.destination) + "/" + std::to_string(route.prefixLength);
  if (route.gateway) text += " via " + Dotted(route.gateway);
  if (route.interfaceIndex) text += " dev " + std::to_string(route.interfaceIndex);
  text += " metric " + std::to_string(route.metric);
  if (route.preferredSource) text += " src " + Dotted(route.preferredSource);
  return text;
}
