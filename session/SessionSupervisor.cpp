#include "session/SessionSupervisor.h"

#include "session/AolCommandLine.h"

namespace {

void Run(const std::function<void()>& hook) {
  if (hook) hook();
}

}  // namespace

SessionSupervisor::SessionSupervisor(const SessionContext& session, SessionHooks& hooks)
    : session_(session), hooks_(hooks), automation_(session) {}

bool SessionSupervisor::Tick() {
  UpdateBannerPointer();
  if (session_.state.supervisorStopped) return false;
  if (session_.settings.hide != 0 && session_.state.minimizedOnce == 0) {
    session_.surface.Iconify();
    session_.state.minimizedOnce = 1;
  }
  const WindowHandle aol = automation_.FindAolMainWindow();
  if (aol != kNoWindow && session_.windows.IsWindow(aol)) {
    // An empty text would match every untitled window of other programs.
    const std::string& failureCaption = session_.settings.AolString(kAolConnectionErrorString);
    const WindowHandle failureBox =
        failureCaption.empty() ? kNoWindow : session_.windows.FindWindow(std::nullopt, failureCaption);
    if (failureBox != kNoWindow) {
      CloseFailureBox(failureBox);
    } else if (session_.state.typePasswordPending) {
      TypeDuePassword(aol);
    } else if (session_.state.launchPending) {
      AwaitSignOn(aol);
    } else {
      Watch(aol);
    }
  } else {
    // AOL gone in the middle of a session (ended, crashed, killed) takes its
    // adapter with it: waiting for AOL to come back would leave the PC with
    // no default route at all.
    if (session_.state.sessionActive) EndSession();
    // No AOL shows a connected caption: quitting has nothing to warn of.
    session_.state.connectedCaptionSeen = 0;
    passwordTyping_ = false;  // its keys went with AOL
    session_.state.confirmCountdown = kConfirmTicks;
    StartAolIfAsked();
  }
  TakeWorkerResults();
  return true;
}

void SessionSupervisor::UpdateBannerPointer() {
  if (session_.surface.BannerScreenRect().Contains(session_.surface.PointerPosition())) {
    session_.surface.SetPointer(PointerShape::kHand);
    session_.state.bannerHandCursor = 1;
    return;
  }
  if (session_.state.bannerHandCursor) session_.surface.SetPointer(PointerShape::kArrow);
  session_.state.bannerHandCursor = 0;
}

void SessionSupervisor::CloseFailureBox(WindowHandle box) { session_.windows.Close(box); }

void SessionSupervisor::TypeDuePassword(WindowHandle aol) {
  // Typed without waiting on this thread: a busy AOL reads its keys while
  // the ticks go on.
  if (passwordTyping_) {
    const TypingOutcome outcome = session_.windows.TypingResult();
    if (outcome == TypingOutcome::kUnderWay) return;
    passwordTyping_ = false;
    PasswordTyped(outcome);
    // This is the tick after the typing, which watches AOL's windows.
    if (!session_.state.typePasswordPending) Watch(aol);
    return;
  }
  session_.aol.passwordSavedSeen = 0;
  if (session_.windows.IsWindow(aol)) automation_.FindAolWindows(aol);
  if (!session_.settings.password.empty() && session_.aol.passwordSavedSeen == 0 &&
      session_.windows.IsWindow(session_.aol.passwordEdit)) {
    const TypingOutcome outcome = automation_.TypePassword();
    if (outcome == TypingOutcome::kUnderWay) {
      passwordTyping_ = true;
      session_.state.launchPending = 0;
      return;
    }
    PasswordTyped(outcome);
    return;
  }
  PasswordTyped(TypingOutcome::kTyped);
}

void SessionSupervisor::PasswordTyped(TypingOutcome outcome) {
  // Nothing of a password the keyboard could not make whole reached AOL,
  // which still waits for it: the next tick tries again. Keys that AOL read
  // too late may have reached the field wrong, and its Enter was held back:
  // typing again would add to them, so the field is left to the user.
  if (outcome == TypingOutcome::kNotTyped && ++failedPasswordTypings_ < kPasswordTypingTries) {
    session_.state.launchPending = 0;
    return;
  }
  failedPasswordTypings_ = 0;
  session_.state.typePasswordPending = 0;
  session_.state.launchPending = 0;
}

void SessionSupervisor::AwaitSignOn(WindowHandle aol) {
  if (session_.settings.hideAol != 0) {
    if (session_.windows.IsWindow(aol)) session_.windows.Hide(aol);
    session_.surface.SetShowAolButtonText(kShowAolText);
  }
  session_.state.typePasswordPending = 0;
  automation_.FindAolWindows(aol);
}

void SessionSupervisor::Watch(WindowHandle aol) {
  session_.state.connectedCaptionSeen = 0;
  automation_.FindAolWindows(aol);
  if (session_.state.connectedCaptionSeen && session_.state.confirmCountdown == 0) {
    if (session_.state.sessionActive == 0) {
      Run(hooks_.OnSessionRecognised);
      session_.state.sessionActive = 1;
    }
    return;
  }
  if (session_.state.connectedCaptionSeen) --session_.state.confirmCountdown;
  if (session_.state.sessionActive) EndSession();
}

void SessionSupervisor::EndSession() {
  Run(hooks_.OnSessionEnded);
  session_.state.sessionActive = 0;
  session_.state.typePasswordPending = 0;
  session_.state.launchPending = 1;
  session_.state.confirmCountdown = kConfirmTicks;
}

void SessionSupervisor::StartAolIfAsked() {
  if (session_.settings.autoStart == 0 || session_.state.launchDone != 0) return;
  // A failed start is not retried in this run, as the launch cannot tell.
  session_.processes.Spawn(AolCommandLine(session_.settings));
  session_.state.launchPending = 1;
  session_.state.launchDone = 1;
}

void SessionSupervisor::TakeWorkerResults() {
  if (session_.state.discoveryDone.load(std::memory_order_acquire)) {
    Run(hooks_.OnAddressesKnown);
    session_.state.discoveryDone.store(0, std::memory_order_relaxed);
    session_.state.sessionActive = 1;
    session_.state.launchDone = 1;
  }
  if (session_.state.publicAddressDone.load(std::memory_order_acquire)) {
    Run(hooks_.OnPublicAddressKnown);
    session_.state.publicAddressDone.store(0, std::memory_order_relaxed);
    session_.state.sessionSeen = 1;
  }
}
