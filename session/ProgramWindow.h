#pragma once
// What the program's logic (ProgramSession) sees of its main window: the
// faces the supervisor, the periodic tasks, the readouts and the banner draw
// on, and three calls of the window's own. The main window implements it;
// the tests hand in a recording one (session/testing/RecordingWindow.h).

#include <functional>
#include <string>

#include "platform/registry/StoreFault.h"
#include "session/MainWindowSurface.h"
#include "session/PeriodicTasks.h"
#include "session/ReadoutDisplays.h"
#include "session/SessionSetup.h"

class ProgramWindow : public MainWindowSurface,
                      public PeriodicTaskSurface,
                      public ReadoutDisplays,
                      public BannerDisplay {
 public:
  // From any thread: `call` runs later on the UI thread, or never once the
  // window has gone.
  virtual void PostToWindow(std::function<void()> call) = 0;
  // The store refused a save or a counter write, or could not be read at the
  // start (atLoad): said from the message loop, not inside the write.
  virtual void ReportStoreFault(StoreFault fault, bool atLoad) = 0;
  // One plan alert, in the notification area; false when it could not show.
  virtual bool ShowPlanAlert(const std::string& text) = 0;
};
