#pragma once
// The program's powers for the run: its privileged helper started from the
// private folder, and the services that go through it (the clock set, the
// echo requests, the route changes); what is missing is told once, in
// French, before the window opens.

#include <memory>
#include <string>

#include "keepalive/EchoChannel.h"
#include "netinfo/MibAgent.h"
#include "netinfo/RouteWriter.h"
#include "platform/clock/SystemClock.h"
#include "platform/ui/UserNotices.h"
#include "privileged/HelperClient.h"
#include "privileged/PowerNotices.h"

struct ProgramServices {
  std::unique_ptr<HelperClient> helper;  // null when it did not start
  std::unique_ptr<SystemClock> clock;
  std::unique_ptr<EchoChannels> echoChannels;
  // The agent's reads with the helper's route changes; null when the agent
  // itself makes them (no helper, or an agent that a variable chose, which
  // the helper would not be the one to load).
  std::unique_ptr<MibAccess> routeMib;
  // The session's route changes through the helper; null without one.
  std::unique_ptr<RouteWriter> routeWriter;
  ProgramPowers powers;
};

// Call from the main thread before any other starts: the helper ends with
// the thread that started it. `agent` serves the reads; route failures and
// the start's notice go to `notices`, which must last the whole run.
ProgramServices StartProgramServices(MibAgent& agent, UserNotices& notices);

// The helper's place: the private folder.
std::string HelperPath();
