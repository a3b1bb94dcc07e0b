#include "privileged/HelperServices.h"

#include <cerrno>
#include <cstring>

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

}  // namespace

RouteWriteAnswer HelperRouteWriter::Write(const RouteWriteRequest& request) {
  const SessionRoute& r = request.route;
  const SessionRouteChange change{
      static_cast<uint8_t>(request.kind == RouteWriteKind::kRemove ? SessionRouteChange::kRemove
                                                                   : SessionRouteChange::kAdd),
      r.destination, r.prefixLength, r.gateway, static_cast<uint32_t>(r.interfaceIndex < 0 ? 0 : r.interfaceIndex),
      r.metric, r.preferredSource};
  std::string why;
  const std::optional<HelperReply> reply = helper_.Call(change, kClockWait, why);
  RouteWriteAnswer answer{ETIMEDOUT, why};
  if (!reply) {
  } else if (const auto* made = std::get_if<RouteReply>(&*reply)) {
    // The kernel's own answer, word for word.
    return {made->error, KernelAnswerText({made->error, made->message})};
  } else if (const auto* refusal = std::get_if<Refusal>(&*reply)) {
    answer = {EPERM, std::string("refusée par le programme d'aide (") + RefusalText(refusal->reason) + ")"};
  } else {
    answer = {EPROTO, "réponse inattendue du programme d'aide"};
  }
  LogWarning(LogChannel::kRoutes, std::string(request.kind == RouteWriteKind::kRemove ? "remove " : "add ") +
                                      RouteText(r) + " not sent to the kernel: " + answer.reason);
  return answer;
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
