#pragma once
// Every route the session writes goes through one narrow interface, as one
// request of a fixed form: make or remove one route of the session's own. A
// process that holds the power to change routes can check each request on
// its own (RouteWriteRefusal) before it passes it to the kernel; the program
// reads the tables and hears their changes without any power.
//
// A session route is an IPv4 unicast route of the main table, tos 0, marked
// with the session's own protocol number, so that it is never mistaken for
// a route of the user's, a DHCP client's or a network manager's, and so that
// removing one never takes another's route of the same destination.

#include <cstdint>
#include <optional>
#include <string>

#include "agent/KernelRows.h"
#include "agent/RouteNetlink.h"
#include "netinfo/Ipv4.h"

// The routing protocol number the session's routes carry ("proto 79" in
// ip route's listing); free in the kernel's and iproute2's lists.
inline constexpr uint8_t kSessionRouteProtocol = 79;

struct SessionRoute {
  uint32_t destination = 0;  // network byte order
  uint8_t prefixLength = 0;
  uint32_t gateway = 0;  // network byte order; 0: on the link of interfaceIndex
  int32_t interfaceIndex = 0;
  uint32_t metric = 0;
  uint32_t preferredSource = 0;  // network byte order; 0: none

  bool operator==(const SessionRoute&) const = default;
};

enum class RouteWriteKind : uint8_t { kAdd = 1, kRemove = 2 };

struct RouteWriteRequest {
  RouteWriteKind kind = RouteWriteKind::kAdd;
  SessionRoute route;
};

// What became of one write.
struct RouteWriteAnswer {
  // 0 when done, else the kernel's errno: EEXIST (that very route is there
  // already), ESRCH (no such route to remove), EPERM (no power), ...; or the
  // errno that stands for the writer's own failure.
  int error = 0;
  // Why, in the words the user is told: the kernel's own, as ip(8) prints
  // them ("RTNETLINK answers: Network is unreachable"), or the writer's when
  // the request never reached the kernel. Empty when done.
  std::string reason;
};

class RouteWriter {
 public:
  virtual ~RouteWriter() = default;
  virtual RouteWriteAnswer Write(const RouteWriteRequest& request) = 0;
};

// Why a request is not one the session's plans make; none when it is. The
// plans make four shapes of route only:
//   a wide route (prefix 1 to 8) on the AOL adapter's link, no gateway:
//     the session's lead over every default route;
//   a host route (prefix 32) through a gateway: the access server's;
//   a /16 network through a gateway: the local networks of RouteLocal;
//   a default route (prefix 0) through a gateway: the repair of a table
//     left with none.
std::optional<std::string> RouteWriteRefusal(const RouteWriteRequest& request);

// The kernel's row of a session route.
RouteRow KernelRowOf(const SessionRoute& route);
// A session route read back from the kernel's row, when the row is one.
std::optional<SessionRoute> SessionRouteOf(const RouteRow& row);

// One write given to the kernel in this process, unchecked: its answer.
KernelAnswer WriteKernelSessionRoute(const RouteWriteRequest& request);
// The kernel's answer as ip(8) prints it: "RTNETLINK answers: File exists",
// and the kernel's own words after it when it gave some. Empty for 0.
std::string KernelAnswerText(const KernelAnswer& answer);

// The session's writes made in this process, over rtnetlink. The request is
// checked first, as a helper would: a refused one gets EINVAL.
class KernelRouteWriter final : public RouteWriter {
 public:
  RouteWriteAnswer Write(const RouteWriteRequest& request) override;
};

// "0.0.0.0/1 dev 5 metric 1" or "192.0.2.10/32 via 10.12.0.1 dev 2 metric 1
// src 10.12.0.2": a request's route in a line of text, for logs and tests.
std::string RouteText(const SessionRoute& route);
