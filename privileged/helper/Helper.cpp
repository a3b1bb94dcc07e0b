#include "privileged/helper/Helper.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "privileged/helper/HelperLog.h"
#include "privileged/helper/Powers.h"
#include "netinfo/RouteWriter.h"
#include "privileged/helper/RequestChecks.h"

Helper::Helper(int channel, int32_t programPid)
    : channel_(channel), programPid_(programPid), powers_(EffectivePowers()) {}

bool Helper::ProgramAlive() const { return getppid() == programPid_; }

void Helper::Answer(uint16_t tag, const HelperReply& reply) {
  const std::vector<uint8_t> message = EncodeReply(tag, reply);
  while (send(channel_, message.data(), message.size(), MSG_NOSIGNAL) < 0 && errno == EINTR) {
  }
}

void Helper::Refuse(uint16_t tag, RefusalReason reason, const char* what, const std::string& why) {
  HelperLog("refused %s: %s (%s)", what, RefusalText(reason), why.c_str());
  Answer(tag, Refusal{reason});
}

int Helper::Run() {
  for (;;) {
    pollfd watched[2] = {{channel_, POLLIN, 0}, {echo_.Socket(), POLLIN, 0}};
    const bool echoWaits = echo_.Waiting();
    const int ready = poll(watched, echoWaits ? 2 : 1, echoWaits ? echo_.MillisecondsLeft() : -1);
    if (ready < 0 && errno != EINTR) return 1;
    if (echoWaits) {
      const uint16_t tag = echo_.PendingTag();
      std::optional<EchoReply> reply = (watched[1].revents & POLLIN) != 0 ? echo_.Receive() : std::nullopt;
      if (!reply) reply = echo_.Expire();
      if (reply) Answer(tag, *reply);
    }
    if ((watched[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !HandleMessage()) return 0;
  }
}

bool Helper::HandleMessage() {
  uint8_t buffer[kHelperMessageMax + 1];
  const ssize_t received = recv(channel_, buffer, sizeof buffer, MSG_TRUNC);
  if (received == 0) return false;  // the program closed its end
  if (received < 0) return errno == EINTR || errno == EAGAIN;
  const ReadMessage<HelperRequest> read = ReadHelperRequest(buffer, static_cast<std::size_t>(received));
  // Whatever it asks, nothing is done for a process that is not the program.
  if (!ProgramAlive()) {
    Refuse(read.tag, RefusalReason::kParentGone, "a request", "parent " + std::to_string(programPid_) + " gone");
    return false;
  }
  if (!read.body) {
    Refuse(read.tag, RefusalReason::kMalformed, "a message", read.fault);
    return true;
  }
  if (std::holds_alternative<HelloRequest>(*read.body)) {
    Answer(read.tag, HelloReply{kHelperProtocolVersion, powers_});
  } else if (const auto* clock = std::get_if<ClockRequest>(&*read.body)) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    if (const auto why = ClockRefusal(*clock, now.tv_sec)) {
      Refuse(read.tag, RefusalReason::kNotAllowed, "a clock set", *why);
      return true;
    }
    const timespec target{static_cast<time_t>(UnixSecondsOf(clock->secondsSince1900)), 0};
    const int error = clock_settime(CLOCK_REALTIME, &target) == 0 ? 0 : errno;
    if (error != 0) HelperLog("clock not set: %s", std::strerror(error));
    Answer(read.tag, ClockReply{error});
  } else if (const auto* change = std::get_if<SessionRouteChange>(&*read.body)) {
    const RouteWriteRequest request = SessionRouteRequestOf(*change);
    if (const auto why = RouteWriteRefusal(request)) {
      Refuse(read.tag, RefusalReason::kNotAllowed, "a session route", *why);
      return true;
    }
    const KernelAnswer answer = WriteKernelSessionRoute(request);
    // A route already there, or already gone, is the answer the session expects.
    if (answer.error != 0 && answer.error != EEXIST && answer.error != ESRCH) {
      HelperLog("session route %s not made: %s", RouteText(request.route).c_str(), KernelAnswerText(answer).c_str());
    }
    Answer(read.tag, RouteReply{answer.error, answer.message});
  } else if (const auto* echo = std::get_if<EchoRequest>(&*read.body)) {
    if (const auto why = EchoRefusal(*echo, programPid_)) {
      Refuse(read.tag, RefusalReason::kNotAllowed, "an echo", *why);
    } else if (echo_.Waiting() || echo_.TooSoon()) {
      Refuse(read.tag, RefusalReason::kBusy, "an echo", "another one a moment ago");
    } else if (const std::optional<EchoReply> failed = echo_.Send(read.tag, *echo)) {
      Answer(read.tag, *failed);
    }
  }
  return true;
}
