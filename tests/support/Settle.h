#pragma once
// Waiting in a test on the UI thread: Qt handles its events while the
// condition is looked at, so windows, timers and posted messages move on.

#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>
#include <functional>
#include <memory>

#include "platform/ui/UiThread.h"
#include "tests/support/WaitFor.h"

// Lets Qt handle events until the condition holds, within bound.
inline bool Settle(const std::function<bool()>& condition,
                   std::chrono::milliseconds bound = std::chrono::seconds(5)) {
  return WaitFor(
      [&] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return condition();
      },
      bound, std::chrono::milliseconds(5));
}

// Lets Qt handle events until every call posted to the UI thread before
// this one (messages posted to a window too) has run, within bound.
inline bool SettlePosted(std::chrono::milliseconds bound = std::chrono::seconds(5)) {
  auto reached = std::make_shared<bool>(false);
  if (!PostToUiThread(reached, [reached] { *reached = true; })) return false;
  return Settle([&] { return *reached; }, bound);
}

// Lets Qt handle events for a while, for what must not happen.
inline void SettleFor(std::chrono::milliseconds span) { Settle([] { return false; }, span); }
