#pragma once
// Message boxes with the Windows button sets and icons. Every box goes
// through a presenter that its caller is handed: the Qt one in the program,
// a test's own in tests, so that no test ever waits on a real window.

#include <string>

#include "platform/WinTypes.h"

// Button sets.
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_TYPEMASK = 0x0000000F;
// Icons.
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0x000000F0;

// Buttons pressed.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

class MessageBoxPresenter {
 public:
  virtual ~MessageBoxPresenter() = default;
  // Shows one box and returns the button pressed. May be called from any thread.
  virtual int Show(const std::string& text, const std::string& caption, UINT style) = 0;
  // Shows a box that only tells (its one button is OK) and returns at once:
  // the box holds neither its caller nor the other windows. Any thread.
  virtual void Tell(const std::string& text, const std::string& caption, UINT style) = 0;
};

// The framework's box: the application's name as caption.
int AfxMessageBox(MessageBoxPresenter& presenter, const std::string& text, UINT style = MB_OK,
                  UINT helpContext = 0);

// A box with a caption of the caller's.
int MessageBoxA(MessageBoxPresenter& presenter, const std::string& text, const std::string& caption,
                UINT style);
