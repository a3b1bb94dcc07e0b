#pragma once
// The services the program runs on, in one bundle: main fills it with the
// real ones, each test with its own, so that no test shares state with
// another. The parts below the main window are handed only what they use
// (the MIB access, the HTTP options, the message boxes, a quota job, a
// session context); the bundle is assembled here, where every piece is seen.
//
// What is process-wide in the program (the month table and the quota flags,
// the host address cache, the texts already shown) is one member of the
// bundle each. Workers are not joined at exit, so the program's bundle lasts
// until the process ends; a test joins its workers before its bundle goes.

#include "http/HostAddressCache.h"
#include "http/HttpGet.h"
#include "netinfo/MibAccess.h"
#include "netinfo/RouteReader.h"
#include "netinfo/RouteWriter.h"
#include "platform/clock/SystemClock.h"
#include "platform/clock/Waiter.h"
#include "platform/haltwick/Haltwick.h"
#include "platform/keyring/SecretStore.h"
#include "platform/ui/Presenters.h"
#include "platform/ui/ShowMessageOnce.h"
#include "platform/ui/UserNotices.h"
#include "platform/windows/WindowSystem.h"
#include "quota/LocalCalendar.h"
#include "quota/QuotaFetch.h"
#include "quota/QuotaFlags.h"
#include "quota/TrafficTable.h"
#include "session/AolWindowSystem.h"
#include "session/ConnectionDiscovery.h"
#include "session/PeriodicTasks.h"
#include "session/ProcessControl.h"

class MainDeps {
 public:
  // The services must outlive the bundle.
  MainDeps(WindowSystem& windows, ProcessControl& processes, SystemClock& clock, Waiter& waiter,
           MibAccess& mib, RouteTableReader& routeReader, RouteWriter& routeWriter, const Presenters& presenters,
           ShutdownHook& shutdownHook = BuiltInShutdownHook(), const LocalCalendar& calendar = SystemCalendar(),
           UserNotices* notices = nullptr);
  MainDeps(const MainDeps&) = delete;
  MainDeps& operator=(const MainDeps&) = delete;

  // The run's message boxes: the presenter, and the texts shown once.
  MessageBoxes Boxes();
  // The run's ISP quota fetch: its table, flags, pauses and boxes, pages
  // through HttpGet with `http`, quotas.dat along the file search path.
  QuotaFetchJob QuotaFetch();

  WindowSystem& windows;      // the desktop's windows: a native AOL's, the second-copy check
  // The windows of a Windows AOL client under Wine; none: the desktop's serve it.
  WineWindowsOpener wineWindows;
  ProcessControl& processes;  // starting and ending AOL
  SystemClock& clock;         // read, and set by the TIME exchange
  // Worker pauses. The program's is a StoppableWaiter that main stops as the
  // program ends, before the main window goes; a test's need not wait.
  Waiter& waiter;
  MibAccess& mib;  // the MIB-II agent, opened by main and closed at exit
  // The kernel's routes read whole, and the session's route changes: the
  // one way a route is written.
  RouteTableReader& routeReader;
  RouteWriter& routeWriter;
  // The Haltwick module's HookAol, or its built-in replacement; called from a worker too.
  ShutdownHook& shutdownHook;
  const Presenters presenters;

  TrafficTable trafficTable;
  QuotaFlags quotaFlags;
  HostAddressCache hostAddressCache;
  ShownTexts shownTexts;
  // What the user is told once per run without asking: a power the program
  // lacks, the agent not loaded, a refused route change, a browser that did
  // not open. main's are made before the bundle, with the start's told; a
  // test's are the bundle's own.
  UserNotices ownNotices;
  UserNotices& notices;
  // Every HttpGet of the run: the default time-outs and hostAddressCache.
  HttpGetOptions http;
  // Today's local date, the one calendar of the run: the daily counters
  // count under it, the plan alerts and the quota window read it, and a
  // complete quota fetch keeps its figures under it.
  const LocalCalendar& calendar;
  // The data files (quotas.dat, the help page) along the file search path.
  QuotaFileFinder findDataFile = FindQuotaFile;
  // The desktop's keyring for the passwords; none: the store keeps them.
  SecretStore* keyring = nullptr;
  // How long the discovery waits for the AOL adapter's address, and the
  // reverse look-up of the server it finds (none: HostNameOf within the bounds).
  DiscoveryBounds discoveryBounds;
  ReverseNameLookup reverseNames;
  // One burst of echo requests of timer 1; none: PingHost, pausing through `waiter`.
  PingBurst pingBurst;
};
