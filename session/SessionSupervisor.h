#pragma once
// The one-second supervisor: starts AOL when asked to, waits for its sign-on
// window, has the password typed, closes its failure box, and tells from
// AOL's captions when a session starts and ends. Tick() is called by the
// main window's timer on the UI thread.
//
// The session's flags (SessionState) are its own: everything else reads
// them through State() and changes them only through the named steps
// below, each rule in one place (SessionSupervisor.cpp).

#include "platform/windows/WindowSystem.h"
#include "session/AolAutomation.h"
#include "session/SessionContext.h"
#include "session/SessionHooks.h"
#include "session/SessionState.h"

// Ticks on which a password that could not be typed whole is tried, before
// the user is left to type it himself.
inline constexpr int kPasswordTypingTries = 3;

class SessionSupervisor {
 public:
  SessionSupervisor(const SessionContext& session, SessionHooks& hooks);

  // One tick. False when it stopped early because the supervisor is stopped
  // (the timer message then gets no default processing).
  bool Tick();

  AolAutomation& Automation() { return automation_; }
  const SessionState& State() const { return state_; }

  // The window's start: no session, no connected caption, no password due.
  void Open();
  // The window is closing or the user's session ends: ticks do nothing more.
  void Stop();
  // "Reset": back to watching, no session, the countdown full.
  void Reset();
  // The options' automatic start, ticked without AOL or a session: AOL is
  // started on the next tick, even if it was in this run already.
  void ArmLaunch();
  // The done flags the session's workers raise (SessionState.h).
  DoneFlag& DiscoveryDone() { return state_.discoveryDone; }
  DoneFlag& PublicAddressDone() { return state_.publicAddressDone; }

 private:
  friend struct SupervisorTestAccess;  // session/testing: a run's flags set up

  // The steps of a tick.
  void UpdateBannerPointer();
  void IconifyOnce();
  void Walk(WindowHandle aol);
  void CloseFailureBox(WindowHandle box);
  void TypeDuePassword(WindowHandle aol);
  void PasswordTyped(TypingOutcome outcome);
  void AwaitSignOn(WindowHandle aol);
  void Watch(WindowHandle aol);
  void EndSession();
  void AolGone();
  void StartAolIfAsked();
  void TakeWorkerResults();

  const SessionContext session_;
  SessionState state_;
  SessionHooks& hooks_;
  AolAutomation automation_;
  int failedPasswordTypings_ = 0;  // in a row, for the sign-on window in view
  bool passwordTyping_ = false;    // the receiver is reading the password's keys
};
