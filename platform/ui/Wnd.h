#pragma once
// CWnd: a handle on one window, a dialog or one of its controls. It does not
// own the widget unless a control class gives it its own; Qt's parent
// chain does. Texts are UTF-8.

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <memory>
#include <string>

#include "platform/ui/Messages.h"
#include "platform/ui/WinDefs.h"

class CWnd : public MessageTarget {
 public:
  CWnd();
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  // Binds the handle to a widget that Qt owns.
  void Attach(QWidget* widget);
  QWidget* GetSafeWidget() const { return widget_.data(); }
  bool IsWindow() const { return !widget_.isNull(); }
  int GetDlgCtrlID() const;

  void SetWindowText(const std::string& text);
  std::string GetWindowText() const;
  void EnableWindow(bool enable = true);
  bool IsWindowEnabled() const;
  void ShowWindow(int command);
  bool IsWindowVisible() const;
  void Invalidate();
  QRect GetClientRect() const;
  QRect GetWindowRect() const;  // screen coordinates
  QRect ScreenToClient(const QRect& screenRect) const;

  // Numbered messages. From another thread a post is queued for the
  // window's thread and a send waits until that thread has handled it.
  bool PostMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT SendMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Handles one message on the window's thread.
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  // The widget becomes this object's own and dies with it.
  void AttachOwned(QWidget* widget);
  // Expires with this object: work handed to the UI thread for it is dropped then.
  std::weak_ptr<void> AliveToken() const { return alive_; }

 private:
  QPointer<QWidget> widget_;
  bool ownsWidget_ = false;
  std::shared_ptr<int> alive_;
};

// The id a control was made with, or -1.
int ControlIdOf(const QWidget* widget);
void SetControlId(QWidget* widget, int id);
