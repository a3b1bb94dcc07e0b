#include "session/SessionSupervisor.h"

#include "session/AolCommandLine.h"

namespace {

void Run(const std::function<void()>& hook) {
  if (hook) hook();
}

}  // namespace

SessionSupervisor::SessionSupervisor(WindowSystem& windows, ProcessControl& processes,
                                     MainWindowSurface& surface, const Settings& settings,
                                     SessionState& state, AolWindows& aol, SessionHooks& hooks)
    : windows_(windows), processes_(processes), surface_(surface), settings_(settings),
      state_(state), aol_(aol), hooks_(hooks),
      automation_(windows, processes, surface, settings, state, aol) {}

bool SessionSupervisor::Tick() {
  UpdateBannerPointer();
  if (state_.supervisorStopped) return false;
  if (settings_.hide != 0 && state_.minimizedOnce == 0) {
    surface_.Iconify();
    state_.minimizedOnce = 1;
  }
  const WindowHandle aol = automation_.FindAolMainWindow();
  if (aol != kNoWindow && windows_.IsWindow(aol)) {
    // An empty text would match every untitled window of other programs.
    const std::string& failureCaption = settings_.AolString(kAolConnectionErrorString);
    const WindowHandle failureBox =
        failureCaption.empty() ? kNoWindow : windows_.FindWindow(std::nullopt, failureCaption);
    if (failureBox != kNoWindow) {
      CloseFailureBox(failureBox);
    } else if (state_.typePasswordPending) {
      TypeDuePassword(aol);
    } else if (state_.launchPending) {
      AwaitSignOn(aol);
    } else {
      Watch(aol);
    }
  } else {
    state_.confirmCountdown = kConfirmTicks;
    StartAolIfAsked();
  }
  TakeWorkerResults();
  return true;
}

void SessionSupervisor::UpdateBannerPointer() {
  if (surface_.BannerScreenRect().Contains(surface_.PointerPosition())) {
    surface_.SetPointer(PointerShape::kHand);
    state_.bannerHandCursor = 1;
    return;
  }
  if (state_.bannerHandCursor) surface_.SetPointer(PointerShape::kArrow);
  state_.bannerHandCursor = 0;
}

void SessionSupervisor::CloseFailureBox(WindowHandle box) { windows_.Close(box); }

void SessionSupervisor::TypeDuePassword(WindowHandle aol) {
  aol_.passwordSavedSeen = 0;
  if (windows_.IsWindow(aol)) automation_.FindAolWindows(aol);
  if (!settings_.password.empty() && aol_.passwordSavedSeen == 0 &&
      windows_.IsWindow(aol_.passwordEdit)) {
    // Nothing of a password the keyboard could not make whole reached AOL,
    // which still waits for it: the next tick tries again.
    if (!automation_.TypePassword() && ++failedPasswordTypings_ < kPasswordTypingTries) {
      state_.launchPending = 0;
      return;
    }
  }
  failedPasswordTypings_ = 0;
  state_.typePasswordPending = 0;
  state_.launchPending = 0;
}

void SessionSupervisor::AwaitSignOn(WindowHandle aol) {
  if (settings_.hideAol != 0) {
    if (windows_.IsWindow(aol)) windows_.Hide(aol);
    surface_.SetShowAolButtonText(kShowAolText);
  }
  state_.typePasswordPending = 0;
  automation_.FindAolWindows(aol);
}

void SessionSupervisor::Watch(WindowHandle aol) {
  state_.connectedCaptionSeen = 0;
  automation_.FindAolWindows(aol);
  if (state_.connectedCaptionSeen && state_.confirmCountdown == 0) {
    if (state_.sessionActive == 0) {
      Run(hooks_.OnSessionRecognised);
      state_.sessionActive = 1;
    }
    return;
  }
  if (state_.connectedCaptionSeen) --state_.confirmCountdown;
  if (state_.sessionActive) {
    Run(hooks_.OnSessionEnded);
    state_.sessionActive = 0;
    state_.typePasswordPending = 0;
    state_.launchPending = 1;
    state_.confirmCountdown = kConfirmTicks;
  }
}

void SessionSupervisor::StartAolIfAsked() {
  if (settings_.autoStart == 0 || state_.launchDone != 0) return;
  // A failed start is not retried in this run, as the launch cannot tell.
  processes_.Spawn(AolCommandLine(settings_));
  state_.launchPending = 1;
  state_.launchDone = 1;
}

void SessionSupervisor::TakeWorkerResults() {
  if (state_.discoveryDone.load(std::memory_order_acquire)) {
    Run(hooks_.OnAddressesKnown);
    state_.discoveryDone.store(0, std::memory_order_relaxed);
    state_.sessionActive = 1;
    state_.launchDone = 1;
  }
  if (state_.publicAddressDone.load(std::memory_order_acquire)) {
    Run(hooks_.OnPublicAddressKnown);
    state_.publicAddressDone.store(0, std::memory_order_relaxed);
    state_.sessionSeen = 1;
  }
}
