#pragma once
// The modal runs under way, innermost last, and what stands over them: the
// application's main window, which owns a modal run that names no owner
// when no other run is under way, and the application's quit, which ends
// them all. UI thread only. Process-wide, as the UI thread's own: there is
// one stack of modal runs per event loop, whoever opened them.

#include <functional>

class CWnd;

// The application's main window (MFC's m_pMainWnd); it is forgotten when it goes.
void SetMainWnd(CWnd* window);
CWnd* AfxGetMainWnd();

// One modal run (a dialog's, a box's, a menu's) while the object lives; end
// makes it return at once. window is the dialog of the run, or null.
class ModalRun {
 public:
  ModalRun(CWnd* window, std::function<void()> end);
  ~ModalRun();
  ModalRun(const ModalRun&) = delete;
  ModalRun& operator=(const ModalRun&) = delete;

 private:
  friend void PostQuitMessage(int exitCode);
  friend CWnd* DefaultModalOwner(const CWnd* dialog);
  CWnd* window_;
  std::function<void()> end_;
};

// The owner of a modal dialog that names none: the dialog of the innermost
// run under way, else the main window; never the dialog itself.
CWnd* DefaultModalOwner(const CWnd* dialog);

// Ends every modal run under way, innermost first (a dialog's DoModal then
// returns -1), and the next one to start when none is; the quit is spent
// once the last of them has ended. Modeless windows are left alone. The
// application's own quit (QEvent::Quit, from QCoreApplication::quit or the
// end of the session) comes here instead of closing the windows.
void PostQuitMessage(int exitCode);
bool QuitPosted();
// The code of the last quit posted, 0 before any.
int QuitExitCode();
