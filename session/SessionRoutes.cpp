#include "session/SessionRoutes.h"

#include <arpa/inet.h>
#include <linux/rtnetlink.h>

#include <algorithm>
#include <cerrno>

#include "platform/log/Log.h"

namespace {

constexpr std::chrono::seconds kResetWindow{60};

// The kernel's answers that mean the route is not there (any more): removed
// by someone else, or gone with its interface.
bool Gone(int error) { return error == 0 || error == ESRCH || error == ENOENT || error == ENODEV; }

// The kernel's answers to an add that mean the route's link is gone or down:
// AOL's adapter going with its session, whose end follows; nothing to tell.
bool LinkGone(int error) { return error == ENODEV || error == ENETDOWN; }

bool IsLead(const SessionRoute& route) { return route.gateway == 0 && route.prefixLength >= 1; }

std::vector<SessionRoute> SessionRoutesIn(const std::vector<RouteRow>& table) {
  std::vector<SessionRoute> present;
  for (const RouteRow& row : table) {
    if (!IsSessionRow(row)) continue;
    if (std::optional<SessionRoute> route = SessionRouteOf(row)) present.push_back(*route);
  }
  return present;
}

bool Contains(const std::vector<SessionRoute>& routes, const SessionRoute& route) {
  return std::find(routes.begin(), routes.end(), route) != routes.end();
}

// A default route that takes traffic, of any protocol.
bool HasDefaultRoute(const std::vector<RouteRow>& table) {
  return std::any_of(table.begin(), table.end(), [](const RouteRow& row) {
    return row.prefixLength == 0 && row.type == RTN_UNICAST;
  });
}

std::string Dotted(uint32_t address) {
  char text[INET_ADDRSTRLEN] = {};
  in_addr value{};
  value.s_addr = address;
  inet_ntop(AF_INET, &value, text, sizeof text);
  return text;
}

// A write the kernel did not make, for the log: "add 0.0.0.0/1 dev 5
// metric 1: RTNETLINK answers: Network is unreachable".
void LogRefused(RouteWriteKind kind, const SessionRoute& route, const RouteWriteAnswer& answer) {
  LogWarning(LogChannel::kRoutes, std::string(kind == RouteWriteKind::kAdd ? "add " : "remove ") + RouteText(route) +
                                      ": " + answer.reason);
}

}  // namespace

std::string WithReason(const char* text, const std::string& reason) {
  std::string out = text;
  const std::size_t at = out.find("%s");
  if (at != std::string::npos) out.replace(at, 2, reason);
  return out;
}

SessionRoutes::SessionRoutes(RouteTableReader& reader, RouteWriter& writer, CableGateway& gateway,
                             RouteNotices& notices)
    : reader_(reader), writer_(writer), gateway_(gateway), notices_(notices) {}

void SessionRoutes::RecoverAtStart() {
  if (journal_.Empty()) return;
  std::vector<RouteRow> table;
  if (!reader_.ReadMainRoutes(table)) return;
  const std::vector<SessionRoute> present = SessionRoutesIn(table);
  const bool leadStays = std::any_of(journal_.Entries().routes.begin(), journal_.Entries().routes.end(),
                                     [&](const SessionRoute& r) { return IsLead(r) && Contains(present, r); });
  if (!leadStays) ApplySessionDownPlan();
}

uint32_t SessionRoutes::CableGatewayOf(int32_t cableInterface, uint32_t found) {
  if (const uint32_t own = CardOwnGateway(cableInterface)) return own;
  if (found != 0) return found;
  return gateway_.ForRepair();
}

uint32_t SessionRoutes::CardOwnGateway(int32_t cableInterface) {
  std::vector<RouteRow> table;
  if (cableInterface > 0 && reader_.ReadMainRoutes(table)) {
    const RouteRow* best = nullptr;
    uint32_t gateway = 0;
    for (const RouteRow& row : table) {
      if (row.prefixLength != 0 || row.type != RTN_UNICAST) continue;
      if (best && row.priority >= best->priority) continue;
      std::vector<RouteNextHop> paths = row.nextHops;
      if (paths.empty()) paths.push_back({row.gateway, row.interfaceIndex, 0, 0});
      for (const RouteNextHop& path : paths) {
        if (path.interfaceIndex == cableInterface && path.gateway != 0) {
          best = &row;
          gateway = path.gateway;
          break;
        }
      }
    }
    if (gateway != 0) gateway_.Learn(gateway);
    return gateway;
  }
  return 0;
}

bool SessionRoutes::ApplySessionUpPlan(const SessionRouteInputs& inputs) {
  if (!up_) {
    resets_.clear();
    leftAlone_ = false;
    toldServer_ = toldTakenBack_ = toldIpv6_ = toldRule_ = toldNotGivenBack_ = toldRefused_ = toldRepair_ = false;
  }
  inputs_ = inputs;
  inputs_.cableGateway = CableGatewayOf(inputs.cableInterface, inputs.cableGateway);
  up_ = true;
  std::vector<RouteRow> table;
  if (!reader_.ReadMainRoutes(table)) return false;
  if (!journal_.SetAdapter(inputs_.adapterInterface)) return false;
  Reconcile(table);
  TellBeyondIpv4();
  std::vector<RouteRow> after;
  if (!reader_.ReadMainRoutes(after)) return false;
  const std::vector<SessionRoute> present = SessionRoutesIn(after);
  return std::any_of(present.begin(), present.end(), IsLead);
}

int SessionRoutes::Reconcile(const std::vector<RouteRow>& table) {
  const SessionRoutePlan plan = PlanSessionRoutes(table, inputs_);
  const std::vector<SessionRoute> present = SessionRoutesIn(table);
  // What the kernel holds of the plan, whether or not the journal had it.
  std::vector<SessionRoute> held, cableToAdd, leadToAdd;
  for (const SessionRoute& route : plan.routes) {
    if (Contains(present, route)) {
      held.push_back(route);
    } else {
      (IsLead(route) ? leadToAdd : cableToAdd).push_back(route);
    }
  }
  journal_.Add(held);
  bool cableReady = plan.serverUnreachable.empty();
  if (!cableReady) TellOnce(toldServer_, WithReason(kServerRouteFailedText, plan.serverUnreachable));
  int changes = 0;
  for (const auto& [route, answer] : AddAll(cableToAdd)) {
    if (answer.error == 0) {
      ++changes;
    } else if (route.prefixLength == 32) {
      cableReady = false;
      TellOnce(toldServer_, WithReason(kServerRouteFailedText, "passerelle " + Dotted(route.gateway) + " : " +
                                                                   answer.reason));
    } else if (!LinkGone(answer.error)) {
      TellOnce(toldRefused_, WithReason(kRouteRefusedText, RouteText(route) + " : " + answer.reason));
    }
  }
  // The old lead goes first, then the routes no plan wants any more.
  std::vector<SessionRoute> stale;
  for (const SessionRoute& route : journal_.Entries().routes) {
    const bool wanted = cableReady || !IsLead(route) ? Contains(plan.routes, route) : false;
    if (!wanted) stale.push_back(route);
  }
  std::stable_partition(stale.begin(), stale.end(), IsLead);
  changes += RemoveAll(stale);
  if (!cableReady) return changes;
  for (const auto& [route, answer] : AddAll(leadToAdd)) {
    if (answer.error == 0) {
      ++changes;
    } else if (!LinkGone(answer.error)) {
      TellOnce(toldRefused_, WithReason(kRouteRefusedText, RouteText(route) + " : " + answer.reason));
    }
  }
  return changes;
}

std::vector<std::pair<SessionRoute, RouteWriteAnswer>> SessionRoutes::AddAll(
    const std::vector<SessionRoute>& routes) {
  std::vector<std::pair<SessionRoute, RouteWriteAnswer>> answers;
  if (routes.empty()) return answers;
  // In the journal before they are in the kernel: a crash in between leaves
  // a note of a route that is not there, which costs nothing to take away.
  if (!journal_.Add(routes)) {
    for (const SessionRoute& route : routes) {
      answers.emplace_back(route, RouteWriteAnswer{EIO, "le journal des routes n'a pas pu être écrit"});
    }
    return answers;
  }
  std::vector<SessionRoute> refused;
  for (const SessionRoute& route : routes) {
    RouteWriteAnswer answer = writer_.Write({RouteWriteKind::kAdd, route});
    if (answer.error == EEXIST) answer = {};
    if (answer.error != 0) {
      refused.push_back(route);
      LogRefused(RouteWriteKind::kAdd, route, answer);
    }
    answers.emplace_back(route, std::move(answer));
  }
  journal_.Remove(refused);
  return answers;
}

int SessionRoutes::RemoveAll(const std::vector<SessionRoute>& routes) {
  // Out of the journal only once out of the kernel.
  std::vector<SessionRoute> gone;
  int removed = 0;
  for (const SessionRoute& route : routes) {
    const RouteWriteAnswer answer = writer_.Write({RouteWriteKind::kRemove, route});
    if (!Gone(answer.error)) {
      LogRefused(RouteWriteKind::kRemove, route, answer);
      TellOnce(toldNotGivenBack_, WithReason(kRoutesNotGivenBackText, answer.reason));
      continue;
    }
    gone.push_back(route);
    removed += answer.error == 0 ? 1 : 0;
  }
  journal_.Remove(gone);
  return removed;
}

void SessionRoutes::ApplySessionDownPlan() {
  up_ = false;
  std::vector<SessionRoute> routes = journal_.Entries().routes;
  // The lead first, so that nothing follows it into a tunnel whose own
  // route to the server is already gone.
  std::stable_partition(routes.begin(), routes.end(), IsLead);
  RemoveAll(routes);
}

void SessionRoutes::GiveRoutesBack() {
  ApplySessionDownPlan();
  std::vector<RouteRow> table;
  if (!reader_.ReadMainRoutes(table) || HasDefaultRoute(table)) return;
  // A table left with no way out (by an earlier version of the program, or
  // by hand): the cable's default route, as the repair has always given it.
  // It is the user's from now on: no journal, no session.
  const SessionRoute repair{0, 0, gateway_.ForRepair(), 0, kSessionRouteMetric, 0};
  const RouteWriteAnswer answer = writer_.Write({RouteWriteKind::kAdd, repair});
  if (answer.error != 0 && answer.error != EEXIST) {
    LogRefused(RouteWriteKind::kAdd, repair, answer);
    TellOnce(toldRepair_, WithReason(kRepairRefusedText, "passerelle " + Dotted(repair.gateway) + " : " + answer.reason));
  }
}

void SessionRoutes::OnRoutesChanged(std::chrono::steady_clock::time_point now) {
  if (!up_) {
    if (!journal_.Empty()) RecoverAtStart();
    return;
  }
  TellBeyondIpv4();
  if (leftAlone_) return;
  std::vector<RouteRow> table;
  if (!reader_.ReadMainRoutes(table)) return;
  const SessionRoutePlan plan = PlanSessionRoutes(table, inputs_);
  const std::vector<SessionRoute> present = SessionRoutesIn(table);
  bool holds = true;
  for (const SessionRoute& route : plan.routes) holds = holds && Contains(present, route);
  for (const SessionRoute& route : journal_.Entries().routes) holds = holds && Contains(plan.routes, route);
  if (holds) return;
  while (!resets_.empty() && now - resets_.front() >= kResetWindow) resets_.pop_front();
  if (static_cast<int>(resets_.size()) >= kRouteResetsPerMinute) {
    leftAlone_ = true;
    TellOnce(toldTakenBack_, kRoutesTakenBackText);
    return;
  }
  if (Reconcile(table) > 0) resets_.push_back(now);
}

void SessionRoutes::TellBeyondIpv4() {
  if (toldIpv6_ && toldRule_) return;
  RoutingBeyondIpv4 beyond;
  if (!reader_.ReadBeyondIpv4(beyond)) return;
  if (beyond.ipv6DefaultRoute) TellOnce(toldIpv6_, kIpv6Text);
  if (beyond.ruleAheadOfMainTable) TellOnce(toldRule_, kRuleText);
}

void SessionRoutes::TellOnce(bool& told, const std::string& text) {
  if (told) return;
  told = true;
  notices_.Tell(text);
}
