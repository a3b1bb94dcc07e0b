#pragma once
// A dialog of a program template that records what it hears, for the
// desktop tests, with the few choices the program's windows make: the chat
// window ignores IDOK, the quota window Cancel.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Dialog.h"
#include "platform/ui/DialogWindow.h"
#include "tests/platform/ui/desktop/Desktop.h"

struct Heard {
  std::vector<std::pair<int, UINT>> commands;  // id, notification
  std::vector<std::pair<UINT, int>> scrolls;   // code, position
  std::vector<UINT> systemCommands;
  std::vector<WPARAM> sizes;
  int closes = 0;
  std::vector<std::string> destroyed;  // template ids, in order

  int Count(int id, UINT code) const {
    int n = 0;
    for (const auto& command : commands) n += command == std::make_pair(id, code) ? 1 : 0;
    return n;
  }
};

class RecordingDialog : public CDialog {
 public:
  RecordingDialog(UINT id, const Presenters& presenters, Heard& heard, CWnd* parent = nullptr)
      : CDialog(id, presenters, parent), heard_(heard) {}
  bool ignoreOk = false;
  bool ignoreCancel = false;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_SYSCOMMAND) heard_.systemCommands.push_back(static_cast<UINT>(wParam));
    if (message == WM_CLOSE) ++heard_.closes;
    if (message == WM_SIZE) heard_.sizes.push_back(wParam);
    return CDialog::WindowProc(message, wParam, lParam);
  }

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    heard_.commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
    return CDialog::OnCommand(wParam, lParam);
  }
  void OnHScroll(UINT code, UINT pos, CWnd*) override { heard_.scrolls.emplace_back(code, static_cast<int>(pos)); }
  void OnOK() override {
    if (!ignoreOk) CDialog::OnOK();
  }
  void OnCancel() override {
    if (!ignoreCancel) CDialog::OnCancel();
  }
  void OnDestroy() override { heard_.destroyed.push_back(std::to_string(Template().id)); }

 private:
  Heard& heard_;
};

// The dialog's window shown, mapped and holding the keyboard.
inline bool Ready(CDialog& dialog) {
  return Settle([&] {
    QWidget* window = dialog.Window();
    return window != nullptr && window->isVisible() && QApplication::activeWindow() == window;
  });
}

// The dialog made modeless, shown and ready.
inline bool Shown(CDialog& dialog) {
  dialog.Create(nullptr, true);
  return Ready(dialog);
}

// The widget of a control.
template <typename T = QWidget>
T* Control(CDialog& dialog, int id) {
  CWnd* item = dialog.GetDlgItem(id);
  return item ? qobject_cast<T*>(item->GetSafeWidget()) : nullptr;
}

// The control that has the focus, or -2 for none of the dialog's.
inline int FocusedId(CDialog& dialog) {
  QWidget* focus = QApplication::focusWidget();
  return focus != nullptr && focus->window() == dialog.Window() ? ControlIdOf(focus) : -2;
}

// Runs the dialog modally with act inside its run once the dialog is ready;
// a dialog that act leaves open is ended with IDCANCEL, so that no failure
// leaves a run waiting.
inline INT_PTR RunModally(CDialog& dialog, const std::function<void()>& act) {
  QTimer::singleShot(0, [&] {
    const bool ready = Ready(dialog);
    EXPECT_TRUE(ready) << "template " << dialog.Template().id << " not ready";
    if (ready) act();
    if (!dialog.IsEnded()) dialog.EndDialog(IDCANCEL);
  });
  return dialog.DoModal();
}
