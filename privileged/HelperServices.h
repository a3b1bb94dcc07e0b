#pragma once
// The program's powers through its helper: the clock set of the TIME
// exchange, and the pinger's echo requests where the program's own sockets
// cannot send them.

#include <functional>
#include <memory>
#include <string>

#include "keepalive/EchoChannel.h"
#include "netinfo/MibAccess.h"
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

// The MIB-II agent as the program uses it: reads from the agent in the
// program, route changes (the SETs of the plans) made by the helper. A SET
// that is not one of the plans' forms is not sent. Each change the helper
// refuses or cannot make is logged, and told to `onFailure` with its reason.
class HelperRouteMib final : public MibAccess {
 public:
  using FailureNote = std::function<void(const std::string& change, const std::string& reason)>;
  HelperRouteMib(MibAccess& reads, HelperClient& helper, FailureNote onFailure)
      : reads_(reads), helper_(helper), onFailure_(std::move(onFailure)) {}
  bool Query(uint8_t requestType, SnmpVarBindList* bindings) override;
  void* Alloc(uint32_t bytes) override { return reads_.Alloc(bytes); }
  void Free(void* memory) override { reads_.Free(memory); }

 private:
  MibAccess& reads_;
  HelperClient& helper_;
  FailureNote onFailure_;
};

// The session's route changes made by the helper (netinfo/RouteWriter.h):
// its answer is the kernel's errno, which the session's routes judge; a
// refusal, or no answer, is EPERM and ETIMEDOUT, logged and told to
// `onFailure` with its reason.
class HelperRouteWriter final : public RouteWriter {
 public:
  using FailureNote = std::function<void(const std::string& change, const std::string& reason)>;
  HelperRouteWriter(HelperClient& helper, FailureNote onFailure) : helper_(helper), onFailure_(std::move(onFailure)) {}
  int Write(const RouteWriteRequest& request) override;

 private:
  HelperClient& helper_;
  FailureNote onFailure_;
};

// A SET's bindings as one route change of the plans; none for any other SET.
std::optional<RouteRequest> RouteChangeOf(const SnmpVarBindList& bindings);

// The program's clock: the recording one with $ORVANDILE_CLOCK_RECORD, else
// through the helper when one runs, else the process's own.
std::unique_ptr<SystemClock> MakeProgramClock(HelperClient* helper);
