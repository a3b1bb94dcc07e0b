#pragma once
// The program's bundle of services made of test doubles, one bundle per
// test: nothing in it is shared with another bundle of the same process.

#include "netinfo/testing/FakeRouteKernel.h"
#include "netinfo/testing/ScriptedMib.h"
#include "platform/clock/testing/CountingWaiter.h"
#include "platform/clock/testing/FakeSystemClock.h"
#include "platform/ui/testing/ScriptedPresenters.h"
#include "platform/windows/testing/MemoryWindowSystem.h"
#include "quota/testing/FakeCalendar.h"
#include "session/MainDeps.h"
#include "session/testing/FakeProcesses.h"

struct TestMainDeps {
  MemoryWindowSystem windows;
  FakeProcesses processes;
  FakeSystemClock clock{SystemTime{2001, 7, 0, 15, 12, 0, 0, 0}};
  FakeCalendar calendar{LocalDate{15, 7, 2001}};  // the clock's day
  CountingWaiter waiter;
  ScriptedMib mib;
  FakeRouteKernel routes;
  TestPresenters presenters;
  MainDeps deps{windows, processes, clock, waiter, mib, routes, routes, presenters.Get(), BuiltInShutdownHook(), calendar};
};
