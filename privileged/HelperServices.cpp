#include "privileged/HelperServices.h"

#include <cerrno>
#include <cstring>

#include "agent/RouteColumns.h"
#include "platform/clock/RecordingSystemClock.h"
#include "platform/log/Log.h"

namespace {

constexpr int64_t kTimeEpochOffset = 2208988800;
constexpr auto kClockWait = std::chrono::seconds(2);
// The helper's second for the answer, and room for the way there and back.
constexpr auto kEchoWait = std::chrono::seconds(3);

int ErrnoOf(const Refusal& refusal) {
  switch (refusal.reason) {
    case RefusalReason::kBusy: return EBUSY;
    case RefusalReason::kParentGone: return EPIPE;
    default: return EACCES;
  }
}

class HelperEchoChannel final : public EchoChannel {
 public:
  explicit HelperEchoChannel(HelperClient& helper) : helper_(helper) {}

  // The helper sends and waits in one request: its answer is kept for Receive.
  ssize_t Send(const uint8_t* request, int size, const sockaddr_in& to) override {
    if (size < 12) {
      errno = EINVAL;
      return -1;
    }
    EchoRequest echo;
    echo.destination = to.sin_addr.s_addr;
    std::memcpy(&echo.identifier, request + 4, 2);
    std::memcpy(&echo.sequence, request + 6, 2);
    std::memcpy(&echo.timestamp, request + 8, 4);
    std::string why;
    const std::optional<HelperReply> reply = helper_.Call(echo, kEchoWait, why);
    answer_.reset();
    if (!reply) {
      LogWarning(LogChannel::kPing, "echo not sent: " + why);
      errno = EPIPE;
      return -1;
    }
    if (const auto* refusal = std::get_if<Refusal>(&*reply)) {
      LogWarning(LogChannel::kPing, std::string("echo refused by the helper: ") + RefusalText(refusal->reason));
      errno = ErrnoOf(*refusal);
      return -1;
    }
    const auto* got = std::get_if<EchoReply>(&*reply);
    if (got == nullptr) {
      errno = EPROTO;
      return -1;
    }
    if (got->stage == EchoStage::kSendFailed) {
      errno = got->error;
      return -1;
    }
    answer_ = *got;
    return size;
  }

  ssize_t Receive(uint8_t* buffer, int size, sockaddr_in& from) override {
    if (!answer_) {
      errno = EAGAIN;
      return -1;
    }
    const EchoReply answer = std::move(*answer_);
    answer_.reset();
    if (answer.stage != EchoStage::kReceived) {
      errno = answer.error;
      return -1;
    }
    from = {};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = answer.sender;
    const std::size_t kept = answer.datagram.size() < static_cast<std::size_t>(size) ? answer.datagram.size()
                                                                                    : static_cast<std::size_t>(size);
    std::memcpy(buffer, answer.datagram.data(), kept);
    return static_cast<ssize_t>(kept);
  }

 private:
  HelperClient& helper_;
  std::optional<EchoReply> answer_;
};

// ipRouteEntry.column.d1.d2.d3.d4: the column, and the destination.
bool RouteName(const SnmpVarBind& binding, uint32_t& column, uint32_t& destination) {
  static constexpr uint32_t kEntry[] = {1, 3, 6, 1, 2, 1, 4, 21, 1};
  if (binding.name.idLength != 14 || binding.name.ids == nullptr) return false;
  for (int i = 0; i < 9; ++i) {
    if (binding.name.ids[i] != kEntry[i]) return false;
  }
  uint8_t octets[4];
  for (int i = 0; i < 4; ++i) {
    if (binding.name.ids[10 + i] > 255) return false;
    octets[i] = static_cast<uint8_t>(binding.name.ids[10 + i]);
  }
  column = binding.name.ids[9];
  std::memcpy(&destination, octets, 4);
  return true;
}

std::optional<uint32_t> AddressValue(const SnmpVarBind& binding) {
  const AsnAny& v = binding.value;
  if (v.asnType != kAsnIpAddress || v.asnValue.string.length != 4 || v.asnValue.string.stream == nullptr) {
    return std::nullopt;
  }
  uint32_t address;
  std::memcpy(&address, v.asnValue.string.stream, 4);
  return address;
}

std::optional<int32_t> NumberValue(const SnmpVarBind& binding) {
  if (binding.value.asnType != kAsnInteger) return std::nullopt;
  return binding.value.asnValue.number;
}

std::string Dotted(uint32_t address) {
  uint8_t o[4];
  std::memcpy(o, &address, 4);
  return std::to_string(o[0]) + "." + std::to_string(o[1]) + "." + std::to_string(o[2]) + "." + std::to_string(o[3]);
}

std::string ChangeText(const RouteRequest& change) {
  if (change.kind == RouteRequest::kDelete) return "suppression de la route " + Dotted(change.destination);
  return "route " + Dotted(change.destination) + "/" + Dotted(change.mask) + " par " + Dotted(change.nextHop);
}

}  // namespace

std::optional<RouteRequest> RouteChangeOf(const SnmpVarBindList& list) {
  if (list.list == nullptr) return std::nullopt;
  uint32_t column = 0;
  uint32_t destination = 0;
  if (list.len == 1) {
    if (!RouteName(list.list[0], column, destination) || column != kIpRouteType ||
        NumberValue(list.list[0]) != kIpRouteTypeInvalid) {
      return std::nullopt;
    }
    RouteRequest change;
    change.kind = RouteRequest::kDelete;
    change.destination = destination;
    return change;
  }
  if (list.len != 6) return std::nullopt;
  // MibAddRoute's six bindings, in its order, all of one destination.
  static constexpr uint32_t kColumns[] = {kIpRouteDest,    kIpRouteMask,    kIpRouteNextHop,
                                          kIpRouteType,    kIpRouteMetric1, kIpRouteMetric2};
  std::optional<uint32_t> rowDestination;
  for (uint32_t i = 0; i < 6; ++i) {
    if (!RouteName(list.list[i], column, destination) || column != kColumns[i]) return std::nullopt;
    if (rowDestination && *rowDestination != destination) return std::nullopt;
    rowDestination = destination;
  }
  const std::optional<uint32_t> dest = AddressValue(list.list[0]);
  const std::optional<uint32_t> mask = AddressValue(list.list[1]);
  const std::optional<uint32_t> nextHop = AddressValue(list.list[2]);
  if (!dest || *dest != *rowDestination || !mask || !nextHop || NumberValue(list.list[3]) != kIpRouteTypeDirect ||
      NumberValue(list.list[4]) != 1 || NumberValue(list.list[5]) != 0) {
    return std::nullopt;
  }
  RouteRequest change;
  change.kind = RouteRequest::kAdd;
  change.destination = *dest;
  change.mask = *mask;
  change.nextHop = *nextHop;
  return change;
}

bool HelperRouteMib::Query(uint8_t requestType, SnmpVarBindList* bindings) {
  if (requestType != kSnmpSet) return reads_.Query(requestType, bindings);
  const std::optional<RouteRequest> change = bindings != nullptr ? RouteChangeOf(*bindings) : std::nullopt;
  if (!change) {
    LogWarning(LogChannel::kRoutes, "a SET that is no route change of the plans was not sent");
    return false;
  }
  std::string why;
  const std::optional<HelperReply> reply = helper_.Call(*change, kClockWait, why);
  std::string reason;
  if (!reply) {
    reason = why;
  } else if (const auto* refusal = std::get_if<Refusal>(&*reply)) {
    reason = std::string("refusée par le programme d'aide (") + RefusalText(refusal->reason) + ")";
  } else if (const auto* made = std::get_if<RouteReply>(&*reply)) {
    if (made->errorStatus == 0) return true;
    reason = made->reason.empty() ? "le noyau l'a refusée" : made->reason;
  } else {
    reason = "réponse inattendue du programme d'aide";
  }
  LogWarning(LogChannel::kRoutes, ChangeText(*change) + " not made: " + reason);
  if (onFailure_) onFailure_(ChangeText(*change), reason);
  return false;
}

int HelperRouteWriter::Write(const RouteWriteRequest& request) {
  const SessionRoute& r = request.route;
  const SessionRouteChange change{
      static_cast<uint8_t>(request.kind == RouteWriteKind::kRemove ? SessionRouteChange::kRemove
                                                                   : SessionRouteChange::kAdd),
      r.destination, r.prefixLength, r.gateway, static_cast<uint32_t>(r.interfaceIndex < 0 ? 0 : r.interfaceIndex),
      r.metric, r.preferredSource};
  const std::string what = std::string(request.kind == RouteWriteKind::kRemove ? "retrait de " : "ajout de ") +
                           RouteText(r);
  std::string why;
  const std::optional<HelperReply> reply = helper_.Call(change, kClockWait, why);
  int error = ETIMEDOUT;
  std::string reason;
  if (!reply) {
    reason = why;
  } else if (const auto* refusal = std::get_if<Refusal>(&*reply)) {
    error = EPERM;
    reason = std::string("refusée par le programme d'aide (") + RefusalText(refusal->reason) + ")";
  } else if (const auto* made = std::get_if<RouteReply>(&*reply)) {
    // The kernel's own answer: the session's routes judge it (a route gone
    // with its interface is no failure) and tell the user what matters.
    if (made->errorStatus != 0) LogInfo(LogChannel::kRoutes, what + ": " + made->reason);
    return made->errorStatus;
  } else {
    error = EPROTO;
    reason = "réponse inattendue du programme d'aide";
  }
  LogWarning(LogChannel::kRoutes, what + " not made: " + reason);
  if (onFailure_) onFailure_(what, reason);
  return error;
}

bool HelperSystemClock::SetSystemTime(const SystemTime& utc) {
  const std::optional<timespec> target = RealtimeOf(utc);
  if (!target || target->tv_nsec != 0 || target->tv_sec + kTimeEpochOffset > 0xFFFFFFFF) {
    LogWarning(LogChannel::kClock, "clock not set: not a time the TIME protocol gives");
    return false;
  }
  std::string why;
  const std::optional<HelperReply> reply =
      helper_.Call(ClockRequest{static_cast<uint32_t>(target->tv_sec + kTimeEpochOffset)}, kClockWait, why);
  if (!reply) {
    LogWarning(LogChannel::kClock, "clock not set: " + why);
    return false;
  }
  if (const auto* refusal = std::get_if<Refusal>(&*reply)) {
    LogWarning(LogChannel::kClock, std::string("clock not set: the helper refused it (") +
                                       RefusalText(refusal->reason) + ")");
    return false;
  }
  const auto* set = std::get_if<ClockReply>(&*reply);
  if (set == nullptr) return false;
  if (set->error != 0) {
    LogWarning(LogChannel::kClock, std::string("clock not set: ") + std::strerror(set->error));
    return false;
  }
  return true;
}

std::unique_ptr<EchoChannel> ProgramEchoChannels::Open(EchoOpenFailure& failure) {
  if (std::unique_ptr<EchoChannel> own = local_.Open(failure)) return own;
  if (failure.step != EchoOpenFailure::kSocket) return nullptr;
  if (helper_ != nullptr && helper_->Has(kPowerEcho)) return std::make_unique<HelperEchoChannel>(*helper_);
  return nullptr;
}

std::unique_ptr<SystemClock> MakeProgramClock(HelperClient* helper) {
  const char* record = secure_getenv(kClockRecordVariable);
  if (record != nullptr && *record != '\0') return std::make_unique<RecordingSystemClock>(record);
  if (helper != nullptr) return std::make_unique<HelperSystemClock>(*helper);
  return std::make_unique<RealSystemClock>();
}
