#pragma once
// The program's powers through its helper: the clock set of the TIME
// exchange, and the pinger's echo requests where the program's own sockets
// cannot send them.

#include <memory>
#include <string>

#include "keepalive/EchoChannel.h"
#include "netinfo/RouteWriter.h"
#include "platform/clock/SystemClock.h"
#include "privileged/HelperClient.h"

// Reads the real clock; sets it through the helper, whole seconds only, as
// the TIME protocol gives them. A refusal is logged with its reason.
class HelperSystemClock final : public SystemClock {
 public:
  explicit HelperSystemClock(HelperClient& helper) : helper_(helper) {}
  SystemTime GetSystemTime() const override { return real_.GetSystemTime(); }
  SystemTime GetLocalTime() const override { return real_.GetLocalTime(); }
  bool SetSystemTime(const SystemTime& utc) override;

 private:
  HelperClient& helper_;
  RealSystemClock real_;
};

// The program's own sockets first (a raw one for root, an unprivileged ICMP
// socket where the system allows it), then the helper when it holds the
// power; without either, the raw socket's failure.
class ProgramEchoChannels final : public EchoChannels {
 public:
  // `helper` may be null: no helper runs.
  explicit ProgramEchoChannels(HelperClient* helper) : helper_(helper) {}
  std::unique_ptr<EchoChannel> Open(EchoOpenFailure& failure) override;

 private:
  HelperClient* helper_;
  LocalEchoChannels local_;
};

// The session's route changes made by the helper (netinfo/RouteWriter.h):
// its answer is the kernel's errno and words, which the session's routes
// judge and tell; a refusal of the helper's, or no answer, is EPERM or
// ETIMEDOUT with the helper's reason, and logged here.
class HelperRouteWriter final : public RouteWriter {
 public:
  explicit HelperRouteWriter(HelperClient& helper) : helper_(helper) {}
  RouteWriteAnswer Write(const RouteWriteRequest& request) override;

 private:
  HelperClient& helper_;
};

// The program's clock: the recording one with $ORVANDILE_CLOCK_RECORD, else
// through the helper when one runs, else the process's own.
std::unique_ptr<SystemClock> MakeProgramClock(HelperClient* helper);
