#include "session/SessionSupervisor.h"

#include "platform/log/Log.h"
#include "session/AolCommandLine.h"

namespace {

void Run(const std::function<void()>& hook) {
  if (hook) hook();
}

}  // namespace

// The workers' flags: raised after the result they announce is stored.
void DoneFlag::Raise() { value_.store(1, std::memory_order_release); }
void DoneFlag::Lower() { value_.store(0, std::memory_order_relaxed); }
bool DoneFlag::Raised() const { return value_.load(std::memory_order_acquire) != 0; }

SessionSupervisor::SessionSupervisor(const SessionContext& session, SessionHooks& hooks)
    : session_(session), hooks_(hooks), automation_(session) {}

void SessionSupervisor::Open() {
  state_.sessionActive = 0;
  state_.connectedCaptionSeen = 0;
  state_.sessionSeen = 0;
  state_.typePasswordPending = 0;
}

void SessionSupervisor::Stop() { state_.supervisorStopped = 1; }

void SessionSupervisor::Reset() {
  state_.sessionActive = 0;
  state_.typePasswordPending = 0;
  state_.launchPending = 0;
  state_.confirmCountdown = kConfirmTicks;
}

void SessionSupervisor::ArmLaunch() {
  state_.launchPending = 1;
  state_.launchDone = 0;
}

bool SessionSupervisor::Tick() {
  UpdateBannerPointer();
  if (state_.supervisorStopped) return false;
  IconifyOnce();
  // A window system that cannot see yet (a Windows client's bridge on its
  // way up) would have AOL started a second time, or a session ended, on
  // a tick that saw nothing: such a tick leaves AOL's part out.
  if (!session_.windows.CanSee()) {
    TakeWorkerResults();
    return true;
  }
  const WindowHandle aol = automation_.FindAolMainWindow();
  if (aol != kNoWindow && session_.windows.IsWindow(aol)) {
    // An empty text would match every untitled window of other programs.
    const std::string& failureCaption = session_.settings.AolString(kAolConnectionErrorString);
    const WindowHandle failureBox =
        failureCaption.empty() ? kNoWindow : session_.windows.FindWindow(std::nullopt, failureCaption);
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
    AolGone();
    StartAolIfAsked();
  }
  TakeWorkerResults();
  return true;
}

void SessionSupervisor::IconifyOnce() {
  if (session_.settings.hide == 0 || state_.minimizedOnce != 0) return;
  session_.surface.Iconify();
  state_.minimizedOnce = 1;
}

// One walk of AOL's windows: a sign-on window ends the wait for it, the
// welcome caption counts as seen on this tick.
void SessionSupervisor::Walk(WindowHandle aol) {
  const AolWalk seen = automation_.FindAolWindows(aol);
  if (seen.signOnWindow && state_.launchPending) {
    state_.typePasswordPending = 1;
    state_.launchPending = 0;
  }
  if (seen.connectedCaption) state_.connectedCaptionSeen = 1;
}

// AOL's main window absent or no longer valid.
void SessionSupervisor::AolGone() {
  // AOL gone in the middle of a session (ended, crashed, killed) takes its
  // adapter with it: waiting for AOL to come back would leave the PC with
  // no default route at all.
  if (state_.sessionActive) EndSession();
  // No AOL shows a connected caption: quitting has nothing to warn of.
  state_.connectedCaptionSeen = 0;
  passwordTyping_ = false;  // its keys went with AOL
  state_.confirmCountdown = kConfirmTicks;
}

void SessionSupervisor::UpdateBannerPointer() {
  if (session_.surface.BannerScreenRect().Contains(session_.surface.PointerPosition())) {
    session_.surface.SetPointer(PointerShape::kHand);
    state_.bannerHandCursor = 1;
    return;
  }
  if (state_.bannerHandCursor) session_.surface.SetPointer(PointerShape::kArrow);
  state_.bannerHandCursor = 0;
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
    if (!state_.typePasswordPending) Watch(aol);
    return;
  }
  session_.aol.passwordSavedSeen = 0;
  if (session_.windows.IsWindow(aol)) Walk(aol);
  if (!session_.settings.password.empty() && session_.aol.passwordSavedSeen == 0 &&
      session_.windows.IsWindow(session_.aol.passwordEdit)) {
    const TypingOutcome outcome = automation_.TypePassword();
    if (outcome == TypingOutcome::kUnderWay) {
      passwordTyping_ = true;
      state_.launchPending = 0;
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
    state_.launchPending = 0;
    return;
  }
  failedPasswordTypings_ = 0;
  state_.typePasswordPending = 0;
  state_.launchPending = 0;
}

void SessionSupervisor::AwaitSignOn(WindowHandle aol) {
  if (session_.settings.hideAol != 0) {
    if (session_.windows.IsWindow(aol)) session_.windows.Hide(aol);
    session_.surface.SetShowAolButtonText(kShowAolText);
  }
  state_.typePasswordPending = 0;
  Walk(aol);
}

void SessionSupervisor::Watch(WindowHandle aol) {
  const bool seenBefore = state_.connectedCaptionSeen != 0;
  state_.connectedCaptionSeen = 0;
  Walk(aol);
  if (state_.connectedCaptionSeen && !seenBefore) LogInfo(LogChannel::kSession, "AOL shows its welcome caption");
  if (state_.connectedCaptionSeen && state_.confirmCountdown == 0) {
    if (state_.sessionActive == 0) {
      LogInfo(LogChannel::kSession, "session recognised");
      Run(hooks_.OnSessionRecognised);
      state_.sessionActive = 1;
    }
    return;
  }
  if (state_.connectedCaptionSeen) --state_.confirmCountdown;
  if (state_.sessionActive) EndSession();
}

void SessionSupervisor::EndSession() {
  LogInfo(LogChannel::kSession, "session ended");
  Run(hooks_.OnSessionEnded);
  state_.sessionActive = 0;
  state_.typePasswordPending = 0;
  state_.launchPending = 1;
  state_.confirmCountdown = kConfirmTicks;
}

void SessionSupervisor::StartAolIfAsked() {
  if (session_.settings.autoStart == 0 || state_.launchDone != 0) return;
  // A failed start is not retried in this run, as the launch cannot tell.
  session_.processes.Spawn(AolCommandLine(session_.settings), AolEnvironment(session_.settings));
  state_.launchPending = 1;
  state_.launchDone = 1;
}

void SessionSupervisor::TakeWorkerResults() {
  if (state_.discoveryDone.Raised()) {
    Run(hooks_.OnAddressesKnown);
    state_.discoveryDone.Lower();
    state_.sessionActive = 1;
    state_.launchDone = 1;
  }
  if (state_.publicAddressDone.Raised()) {
    Run(hooks_.OnPublicAddressKnown);
    state_.publicAddressDone.Lower();
    state_.sessionSeen = 1;
  }
}
