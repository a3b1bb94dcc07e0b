#pragma once
// The main window as the program's logic sees it, recording what it was
// asked: the button and menu texts, the pointer, the timers, the readouts
// and the banner (`shown`), the store faults and the plan alerts. The calls
// posted to the window wait until the test runs them on its own thread.

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "session/ProgramWindow.h"
#include "session/testing/RecordingDisplays.h"

class RecordingWindow final : public ProgramWindow {
 public:
  // MainWindowSurface
  void SetShowAolButtonText(const std::string& text) override { buttonTexts.push_back(text); }
  void SetShowAolMenuText(const std::string& text) override { menuTexts.push_back(text); }
  ScreenRect BannerScreenRect() override { return banner; }
  ScreenPoint PointerPosition() override { return pointer; }
  void SetPointer(PointerShape shape) override { pointerShapes.push_back(shape); }
  void Iconify() override { ++iconified; }

  // PeriodicTaskSurface
  void StartTimer(UINT_PTR id, UINT periodMs) override { timers[id] = periodMs; }
  void StopTimer(UINT_PTR id) override { timers.erase(id); }
  void StartTimeExchange() override { ++timeExchanges; }
  void ShowQuotasReady() override { quotasReady = true; }
  void ShowQuotasSearching() override { quotasReady = false; }

  // ReadoutDisplays, BannerDisplay
  void SetText(ReadoutDisplay display, const std::string& text) override { shown.SetText(display, text); }
  void AddSample(ReadoutGraph graph, uint32_t value, uint32_t secondValue) override {
    shown.AddSample(graph, value, secondValue);
  }
  void SetBannerText(const std::string& text) override { shown.SetBannerText(text); }

  // ProgramWindow
  void PostToWindow(std::function<void()> call) override;
  void ReportStoreFault(StoreFault fault, bool atLoad) override { storeFaults.emplace_back(fault, atLoad); }
  bool ShowPlanAlert(const std::string& text) override {
    planAlerts.push_back(text);
    return true;
  }

  // Runs the calls posted so far, in order, on the caller's thread; how many ran.
  int RunPosted();
  // Calls posted so far, run or not; any thread.
  int Posted() const { return posted_.load(); }

  std::vector<std::string> buttonTexts;
  std::vector<std::string> menuTexts;
  std::vector<PointerShape> pointerShapes;
  ScreenRect banner{10, 10, 110, 30};
  ScreenPoint pointer{500, 500};
  int iconified = 0;
  std::map<UINT_PTR, UINT> timers;  // running, with their periods
  int timeExchanges = 0;
  bool quotasReady = false;
  RecordingDisplays shown;
  std::vector<std::pair<StoreFault, bool>> storeFaults;
  std::vector<std::string> planAlerts;

 private:
  std::mutex lock_;
  std::vector<std::function<void()>> waiting_;  // guarded by lock_
  std::atomic<int> posted_{0};
};
