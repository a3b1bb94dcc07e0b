#pragma once
// The Win32 AOL client stand-in: an MDI frame of AOL's class with its
// sign-on document window (the password field, the stored-password notice),
// the welcome window once signed on, the failure box, and the sign-off
// (the tunnel lost, or the Escape key) back to a sign-on window. Its
// classes are registered by the A functions, as a client of its time did,
// so that a WM_CHAR brings one byte of the ANSI code page.

#include <winsock2.h>
#include <windows.h>

#include <string>

#include "testbed/aolsim-win32/TunnelLink.h"
#include "testbed/aolsim-win32/WinLog.h"
#include "testbed/aolsim/AolsimOptions.h"

class AolsimWindows {
 public:
  AolsimWindows(const AolsimOptions& options, WinLog& log);
  ~AolsimWindows();
  AolsimWindows(const AolsimWindows&) = delete;
  AolsimWindows& operator=(const AolsimWindows&) = delete;

  // Runs the message loop until the frame is closed: the exit code.
  int Run();

 private:
  enum class Stage { kSignOn, kConnecting, kSignedOn };

  static LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM w, LPARAM l);
  static LRESULT CALLBACK ChildProc(HWND window, UINT message, WPARAM w, LPARAM l);
  static LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM w, LPARAM l);
  static LRESULT CALLBACK StaticProc(HWND window, UINT message, WPARAM w, LPARAM l);
  static LRESULT CALLBACK FailureProc(HWND window, UINT message, WPARAM w, LPARAM l);

  void RegisterClasses();
  HWND MakeChild(const std::string& caption);
  void ShowSignOn(const std::string& caption);
  void OnCharacter(unsigned char byte);
  void CheckPassword();
  void SignedOn();
  void SignOnFailed(const std::string& why);
  void SignOff(const std::string& why);
  void OnTunnel(WPARAM socket, LPARAM event);

  const AolsimOptions& options_;
  WinLog& log_;
  TunnelLink link_;
  HINSTANCE instance_;
  HWND frame_ = nullptr;
  HWND client_ = nullptr;
  HWND signOn_ = nullptr;
  HWND edit_ = nullptr;
  HWND welcome_ = nullptr;
  HWND failureBox_ = nullptr;
  Stage stage_ = Stage::kSignOn;
  std::string field_;  // what the password field holds, as UTF-8
};
