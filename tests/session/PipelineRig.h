#pragma once
// The session pipeline as the main window wires it, around the services a
// test hands in: the supervisor of timer 0 with the set-up's four hooks, the
// readouts of timer 4 recorded in place of the controls, and the discovery
// results and the banner as the window's members.

#include <atomic>
#include <string>

#include "http/HttpGet.h"
#include "netinfo/MibAccess.h"
#include "platform/clock/Waiter.h"
#include "platform/windows/WindowSystem.h"
#include "quota/DailyCounters.h"
#include "session/InterfaceArray.h"
#include "session/ProcessControl.h"
#include "session/SessionSetup.h"
#include "session/SessionSupervisor.h"
#include "session/StatusReadouts.h"
#include "session/testing/RecordingDisplays.h"
#include "tests/session/SessionFakes.h"

// What the program's bundle would give; each must outlive the rig.
struct PipelineServices {
  WindowSystem& windows;
  ProcessControl& processes;
  MibAccess& mib;
  RouteTableReader& routeReader;
  RouteWriter& routeWriter;
  Waiter& waiter;
  const HttpGetOptions& http;
  const LocalCalendar& calendar;
};

class PipelineRig {
 public:
  PipelineRig(const PipelineServices& services, Settings& settings, DiscoveryBounds bounds = {},
              ReverseNameLookup lookup = {})
      : mib_(services.mib),
        settings_(settings),
        sessionRoutes(services.routeReader, services.routeWriter, cableGateway, notices),
        counters(services.calendar, [] { return false; }),
        readouts(services.mib, shown, counters, state, discovery, settings),
        setup({services.mib, services.waiter, services.http, settings, state, discovery, banner, readouts, shown,
               sessionRoutes, userAgentText, [this] { ++bannerTitles; }},
              bounds, std::move(lookup)),
        hooks(setup.Hooks()),
        supervisor({services.windows, services.processes, surface, settings, state, aol}, hooks) {}

  ~PipelineRig() { setup.WaitForWorkers(); }

  // The window start: the interface table is read and the adapter choice made.
  void WindowStart() {
    RefreshInterfaceArray(mib_, discovery.interfaces);
    SelectAdapters(mib_, discovery.interfaces, settings_.AolString(kAolAdapterName), settings_.cardSelected,
                   discovery.adapters);
  }

 private:
  MibAccess& mib_;
  Settings& settings_;

 public:
  FakeSurface surface;
  SessionState state;
  AolWindows aol;
  RecordingDisplays shown;
  DiscoveryResults discovery;
  BannerState banner{"", "mail:support@kovra.test"};
  const std::string userAgentText = "AuthClient KOVRA(Jul 29 2001) 0050BA123456 0";
  std::atomic<int> bannerTitles{0};
  CableGateway cableGateway;
  RecordingNotices notices;
  SessionRoutes sessionRoutes;
  DailyCounters counters;
  StatusReadouts readouts;
  SessionSetup setup;
  // The supervisor calls these; a test may wrap them before it ticks.
  SessionHooks hooks;
  SessionSupervisor supervisor;
};
