#pragma once
// The one-second supervisor: starts AOL when asked to, waits for its sign-on
// window, has the password typed, closes its failure box, and tells from
// AOL's captions when a session starts and ends. Tick() is called by the
// main window's timer on the UI thread.

#include "platform/windows/WindowSystem.h"
#include "session/AolAutomation.h"
#include "session/SessionContext.h"
#include "session/SessionHooks.h"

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

 private:
  void UpdateBannerPointer();
  void CloseFailureBox(WindowHandle box);
  void TypeDuePassword(WindowHandle aol);
  void PasswordTyped(TypingOutcome outcome);
  void AwaitSignOn(WindowHandle aol);
  void Watch(WindowHandle aol);
  void EndSession();
  void StartAolIfAsked();
  void TakeWorkerResults();

  const SessionContext session_;
  SessionHooks& hooks_;
  AolAutomation automation_;
  int failedPasswordTypings_ = 0;  // in a row, for the sign-on window in view
  bool passwordTyping_ = false;    // the receiver is reading the password's keys
};
