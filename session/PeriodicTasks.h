#pragma once
// The jobs of the main window's timers other than the supervisor (0) and the
// readouts (4), and of message 1125. The main window's timer handler calls
// one of these per tick. All but the tray click wait for the first session
// of the run (sessionSeen).
//
//   timer 1  every PingTime minutes: a burst of five echo requests to PingUrl
//            while DoPing is set
//   timer 2  every HAtomTime minutes: one TIME exchange while DoHAtom is set
//   timer 3  once, the double-click time after a left press on the tray
//            icon: AOL shown or hidden
//   timer 5  every 2 s: the ISP quota fetch started, and the quota window
//            made available once its figures are ready
//   timer 6  every second while Haltwick is set, until the shutdown hook is set
//
// The ping burst and the hook's calls and pauses run on a worker thread, one
// job at a time, so that the window and its banner never stop for them.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/WinTypes.h"
#include "platform/clock/Waiter.h"
#include "platform/haltwick/ShutdownHook.h"
#include "quota/QuotaFetchStarter.h"
#include "session/AolAutomation.h"
#include "session/SerialWorker.h"
#include "session/SessionState.h"
#include "settings/Settings.h"

enum MainTimer : UINT_PTR {
  kSupervisorTimer = 0,
  kPingTimer = 1,
  kTimeTimer = 2,
  kTrayClickTimer = 3,
  kReadoutTimer = 4,
  kQuotaTimer = 5,
  kHookTimer = 6,
};

inline constexpr UINT kSupervisorPeriodMs = 1000;
inline constexpr UINT kReadoutPeriodMs = 2000;
inline constexpr UINT kQuotaPeriodMs = 2000;
inline constexpr UINT kHookPeriodMs = 1000;
inline constexpr int kPingRequests = 5;
inline constexpr std::chrono::milliseconds kHookPause{300};

// A timer of `minutes` minutes, held to what a timer can take: at least
// 10 ms (a period of 0 would fire without pause), at most 2^31 - 1 ms.
UINT MinutesTimerPeriod(int32_t minutes);

// The period of each of the main window's timers, as the window starts them
// (timer 3, started by a press on the tray icon, has the double-click time).
UINT MainTimerPeriod(UINT_PTR id, const Settings& settings);

// What the periodic tasks need of the main window.
class PeriodicTaskSurface {
 public:
  virtual ~PeriodicTaskSurface() = default;
  virtual void StartTimer(UINT_PTR id, UINT periodMs) = 0;
  virtual void StopTimer(UINT_PTR id) = 0;
  // Posts message 2026, which starts one TIME exchange.
  virtual void StartTimeExchange() = 0;
  // Tray item 3503 "Afficher les &quotas..." enabled, button 1021 enabled.
  virtual void ShowQuotasReady() = 0;
  // Tray item 3503 "Recherche des quotas en cours" greyed, button 1021 disabled.
  virtual void ShowQuotasSearching() = 0;
};

// One burst of echo requests: host, number of requests.
using PingBurst = std::function<int(const std::string& host, int requests)>;

struct PeriodicTaskParts {
  const Settings& settings;
  const SessionState& state;
  AolAutomation& automation;
  PeriodicTaskSurface& surface;
  // The shutdown hook and the pauses are used by the worker: they must last
  // the whole run (the program's come from its bundle).
  ShutdownHook& hook;
  Waiter& waiter;
};

class PeriodicTasks {
 public:
  // `ping` defaults to PingHost pausing through the parts' waiter.
  PeriodicTasks(const PeriodicTaskParts& parts, QuotaFetchJob quotaJob, PingBurst ping = nullptr);

  void OnPingTimer();
  void OnTimeTimer();
  void OnTrayClickTimer();
  void OnQuotaTimer();
  // Message 1125, the quota window's reset.
  void OnQuotaReset();
  void OnHookTimer();

  // For tests: returns once the worker has nothing to do, and the fetch
  // thread of the last quota tick has ended.
  void WaitForWorkers();

 private:
  enum JobKind { kPingJob, kHookJob };
  // Set by the hook job once HookAol(1) succeeded; the next tick of timer 6 stops it.
  struct HookOutcome {
    std::atomic<bool> set{false};
  };

  bool SessionSeen() const { return parts_.state.sessionSeen != 0; }

  PeriodicTaskParts parts_;
  PingBurst ping_;
  std::shared_ptr<HookOutcome> hookOutcome_;
  QuotaFetchStarter quotas_;
  SerialWorker worker_;  // last, so that it stops first
};
