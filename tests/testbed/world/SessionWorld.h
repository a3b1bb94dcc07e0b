#pragma once
// A session over the tunnel in the testbed world, seen from inside the PC:
// the world, an X server of the test's own, the real agent (AGENT_PATH),
// aolsim started by the supervisor with AOL's command line, and the program's
// logic (ProgramSession) as the main window holds it, its window recorded.
// The PC's routes as `ip route` shows them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "netinfo/MibAgent.h"
#include "platform/clock/testing/FakeSystemClock.h"
#include "platform/ui/testing/ScriptedPresenters.h"
#include "platform/windows/X11WindowSystem.h"
#include "session/ProgramSession.h"
#include "session/testing/RecordingWindow.h"
#include "tests/platform/registry/TempRegistry.h"
#include "tests/session/TrackedProcesses.h"
#include "tests/support/Command.h"
#include "tests/support/PrivateXServer.h"
#include "tests/testbed/aolsim/AolsimHarness.h"
#include "tests/testbed/support/World.h"

// The PC's IPv4 routes of the main table, one line each.
inline std::vector<std::string> Routes() {
  std::istringstream lines(RunCommand({"ip", "-4", "route", "show", "table", "main"}).output);
  std::vector<std::string> routes;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) routes.push_back(line);
  }
  return routes;
}

// The same without the kernel's own routes, which come and go with the links.
inline std::vector<std::string> RoutesButTheKernels() {
  std::vector<std::string> routes;
  for (const std::string& r : Routes()) {
    if (r.find("proto kernel") == std::string::npos) routes.push_back(r);
  }
  return routes;
}

inline bool HasRouteStarting(const std::vector<std::string>& routes, const std::string& start) {
  for (const std::string& r : routes) {
    if (r.rfind(start, 0) == 0) return true;
  }
  return false;
}

inline std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

class SessionWorldTest : public ::testing::Test {
 protected:
  using Clock = std::chrono::steady_clock;
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root for the testbed world's network namespaces";
    std::string why;
    // The X server starts outside the PC: inside, it would not see the
    // machine's other servers' sockets, take a display number already in use
    // and steal that server's clients. The PC's clients reach it through its
    // socket file.
    ASSERT_TRUE(xserver_.Ensure(&why)) << why;
    ASSERT_TRUE(world_.Up(&why)) << why;
    ASSERT_TRUE(world_.EnterPc(&why)) << why;
    windows_ = OpenX11WindowSystem("", &why);
    ASSERT_TRUE(windows_) << why;
    ASSERT_EQ(MibOpen(agent_, AGENT_PATH), 1);
    // aolsim takes its tunnel from the environment; the supervisor starts it
    // with AOL's own command line.
    setenv("AOLSIM_TUNNEL", "ac1.proxy.aol.com:5190", 1);
    setenv("AOLSIM_LOG", aolsimLog_.Path().c_str(), 1);
    http_.cache = &cache_;
    deps_ = std::make_unique<MainDeps>(*windows_, processes_, clock_, waiter_, agent_, routeReader_, routeWriter_,
                                       presenters_.Get());
    session_ = std::make_unique<ProgramSession>(*deps_, window_);
    Settings& settings = session_->CurrentSettings();
    settings.autoStart = 1;
    settings.aolPath = AolsimFolder();
    settings.aolStrings[kAolExeName] = "aolsim";
    settings.login = "jean";
    settings.password = "sésame";
    settings.routeLocal = 1;
    BeforeWindowStart();
    session_->Open();
  }

  void TearDown() override {
    waiter_.Stop();
    session_.reset();
    deps_.reset();
    MibClose(agent_);
    world_.Down();
  }

  Settings& Config() { return session_->CurrentSettings(); }

  // Inside the PC, with the session made: what a test sets up before the window starts.
  virtual void BeforeWindowStart() {}
  // Called at each turn of TickUntil, ticking or not.
  virtual void WhileTicking() {}

  // Ticks as timer 0 does, once a second, until the condition holds.
  bool TickUntil(const std::function<bool()>& condition, std::chrono::seconds bound) {
    auto nextTick = Clock::now();
    const auto end = nextTick + bound;
    while (Clock::now() < end) {
      WhileTicking();
      if (condition()) return true;
      if (Clock::now() >= nextTick) {
        session_->OnTimer(kSupervisorTimer);
        nextTick += std::chrono::seconds(1);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
  }

  std::string AolsimLog() const { return Join(aolsimLog_.Lines()); }

  World world_;
  PrivateXServer xserver_;
  std::unique_ptr<WindowSystem> windows_;
  MibAgent agent_;
  TempRegistry registry_;
  AolsimLogFile aolsimLog_;
  TrackedProcesses processes_;
  StoppableWaiter waiter_;
  HostAddressCache cache_;
  HttpGetOptions http_;  // the test's own requests through the tunnel
  FakeSystemClock clock_{SystemTime{2001, 7, 0, 15, 12, 0, 0, 0}};
  TestPresenters presenters_;
  KernelRouteReader routeReader_;
  KernelRouteWriter routeWriter_;
  std::unique_ptr<MainDeps> deps_;
  RecordingWindow window_;
  std::unique_ptr<ProgramSession> session_;
};
