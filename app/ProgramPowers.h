#pragma once
// The program's powers for the run: its privileged helper started from the
// private folder, and the services that go through it (the clock set, the
// echo requests, the route changes); what is missing is told once, in
// French, before the window opens.

#include <memory>
#include <string>

#include "keepalive/EchoChannel.h"
#include "netinfo/RouteWriter.h"
#include "platform/clock/SystemClock.h"
#include "platform/ui/UserNotices.h"
#include "privileged/HelperClient.h"
#include "privileged/PowerNotices.h"

struct ProgramServices {
  std::unique_ptr<HelperClient> helper;  // null when it did not start
  std::unique_ptr<SystemClock> clock;
  std::unique_ptr<EchoChannels> echoChannels;
  // The session's route changes through the helper; null without one.
  std::unique_ptr<RouteWriter> routeWriter;
  ProgramPowers powers;
};

// Call from the main thread before any other starts: the helper ends with
// the thread that started it. The start's notice goes to `notices`, which
// must last the whole run.
ProgramServices StartProgramServices(UserNotices& notices);

// The helper's place: the private folder.
std::string HelperPath();
