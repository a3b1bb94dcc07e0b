#pragma once
// Stand-ins for the main window and its hooks, recording what the session
// code asked of them. The process launcher's: session/testing/FakeProcesses.h.

#include "netinfo/testing/FakeRouteKernel.h"
#include "session/MainWindowSurface.h"
#include "session/SessionHooks.h"
#include "session/SessionRoutes.h"

#include <string>
#include <vector>

class FakeSurface final : public MainWindowSurface {
 public:
  void SetShowAolButtonText(const std::string& text) override { buttonTexts.push_back(text); }
  void SetShowAolMenuText(const std::string& text) override { menuTexts.push_back(text); }
  ScreenRect BannerScreenRect() override { return banner; }
  ScreenPoint PointerPosition() override { return pointer; }
  void SetPointer(PointerShape shape) override { pointerShapes.push_back(shape); }
  void Iconify() override { ++iconified; }

  std::vector<std::string> buttonTexts;
  std::vector<std::string> menuTexts;
  std::vector<PointerShape> pointerShapes;
  ScreenRect banner{10, 10, 110, 30};
  ScreenPoint pointer{500, 500};
  int iconified = 0;
};

// Counts the hook calls, in order, as one trail of names.
struct HookTrail {
  std::vector<std::string> calls;
  SessionHooks Hooks() {
    return SessionHooks{[this] { calls.push_back("recognised"); },
                        [this] { calls.push_back("ended"); },
                        [this] { calls.push_back("addresses"); },
                        [this] { calls.push_back("public"); }};
  }
};

class RecordingNotices final : public RouteNotices {
 public:
  void Tell(const std::string& text) override { told.push_back(text); }
  std::vector<std::string> told;
};

// The session's routes over a main table in memory; the journal and the
// remembered gateway in the store of the moment (make it first).
struct MemorySessionRoutes {
  FakeRouteKernel kernel;
  CableGateway gateway;
  RecordingNotices notices;
  SessionRoutes routes{kernel, kernel, gateway, notices};
};
