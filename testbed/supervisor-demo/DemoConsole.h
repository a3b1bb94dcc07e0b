#pragma once
// What the demo puts in place of the main window: a console that prints
// what the supervisor asks of it, a launcher that prints the AOL command
// line (password masked), and a watcher of the supervisor's flags.

#include "session/MainWindowSurface.h"
#include "session/ProcessControl.h"
#include "session/SessionState.h"

#include <string>
#include <vector>

class DemoConsole {
 public:
  void SetSecond(int second) { second_ = second; }
  void Say(const std::string& line);

 private:
  int second_ = 0;
};

class ConsoleSurface final : public MainWindowSurface {
 public:
  explicit ConsoleSurface(DemoConsole& console) : console_(console) {}
  void SetShowAolButtonText(const std::string& text) override;
  void SetShowAolMenuText(const std::string& text) override;
  ScreenRect BannerScreenRect() override { return {}; }
  ScreenPoint PointerPosition() override { return {}; }
  void SetPointer(PointerShape) override {}
  void Iconify() override;

 private:
  DemoConsole& console_;
};

class ConsoleLauncher final : public ProcessControl {
 public:
  explicit ConsoleLauncher(DemoConsole& console) : console_(console) {}
  int Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment) override;
  bool Kill(int pid) override;
  // The processes this demo started and that may still run.
  const std::vector<int>& Started() const { return started_; }

 private:
  DemoConsole& console_;
  std::vector<int> started_;
};

// Prints the changes of the supervisor's flags between two ticks.
class FlagWatcher {
 public:
  explicit FlagWatcher(DemoConsole& console) : console_(console) {}
  void AfterTick(const SessionState& state);
  // Ticks that lowered the countdown since it was last full.
  int ConnectedTicks() const { return connectedTicks_; }

 private:
  DemoConsole& console_;
  int32_t typePasswordPending_ = 0;
  int32_t confirmCountdown_ = kConfirmTicks;
  int32_t connectedTicks_ = 0;
};
