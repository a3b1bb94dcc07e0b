#include "session/PeriodicTasks.h"

#include <algorithm>
#include <mutex>

#include "keepalive/Pinger.h"

UINT MinutesTimerPeriod(int32_t minutes) {
  constexpr int64_t kShortest = 10;  // the shortest timer Windows keeps
  constexpr int64_t kLongest = 0x7FFFFFFF;
  return static_cast<UINT>(std::clamp<int64_t>(int64_t{minutes} * 60000, kShortest, kLongest));
}

UINT MainTimerPeriod(UINT_PTR id, const Settings& settings) {
  switch (id) {
    case kSupervisorTimer: return kSupervisorPeriodMs;
    case kPingTimer: return MinutesTimerPeriod(settings.pingTime);
    case kTimeTimer: return MinutesTimerPeriod(settings.hAtomTime);
    case kReadoutTimer: return kReadoutPeriodMs;
    case kQuotaTimer: return kQuotaPeriodMs;
    case kHookTimer: return kHookPeriodMs;
    default: return 0;
  }
}

PeriodicTasks::PeriodicTasks(const PeriodicTaskParts& parts, QuotaFetchJob quotaJob, PingBurst ping)
    : parts_(parts),
      ping_(std::move(ping)),
      hookOutcome_(std::make_shared<HookOutcome>()),
      quotas_(std::move(quotaJob)) {
  if (!ping_) {
    Waiter& waiter = parts.waiter;
    ping_ = [&waiter](const std::string& host, int requests) { return PingHost(host, requests, waiter); };
  }
}

void PeriodicTasks::OnPingTimer() {
  if (parts_.settings.doPing == 0 || !SessionSeen()) return;
  // A burst still under way is not doubled.
  worker_.Start(kPingJob, [ping = ping_, host = parts_.settings.pingUrl] { ping(host, kPingRequests); });
}

void PeriodicTasks::OnTimeTimer() {
  if (parts_.settings.doHAtom != 0 && SessionSeen()) parts_.surface.StartTimeExchange();
}

void PeriodicTasks::OnTrayClickTimer() {
  parts_.automation.ToggleAolWindow();
  parts_.surface.StopTimer(kTrayClickTimer);
}

void PeriodicTasks::OnQuotaTimer() {
  if (quotas_.TickFindsQuotasReady(SessionSeen())) {
    parts_.surface.ShowQuotasReady();
    parts_.surface.StopTimer(kQuotaTimer);
  }
}

void PeriodicTasks::OnQuotaReset() {
  parts_.surface.ShowQuotasSearching();
  quotas_.OnReset();
  parts_.surface.StartTimer(kQuotaTimer, kQuotaPeriodMs);
}

void PeriodicTasks::OnHookTimer() {
  if (!SessionSeen() || parts_.settings.haltwick == 0) return;
  if (hookOutcome_->set.load(std::memory_order_acquire)) {
    parts_.surface.StopTimer(kHookTimer);
    return;
  }
  ShutdownHook& hook = parts_.hook;
  Waiter& waiter = parts_.waiter;
  // An attempt still under way (its pauses last up to 600 ms) is not doubled.
  worker_.Start(kHookJob, [&hook, &waiter, outcome = hookOutcome_] {
    const std::lock_guard sequence(hook.Sequence());
    if (hook.HookAol(0) != 0 && !waiter.Wait(kHookPause)) return;
    if (hook.HookAol(1) != 0) outcome->set.store(true, std::memory_order_release);
    waiter.Wait(kHookPause);
  });
}

void PeriodicTasks::WaitForWorkers() {
  worker_.WaitIdle();
  quotas_.WaitForFetch();
}
