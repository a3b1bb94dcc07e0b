#include "platform/ui/Wnd.h"

#include <optional>

#include "platform/ui/ControlMessages.h"
#include "platform/ui/ModalRuns.h"
#include "platform/ui/UiThread.h"
#include "platform/ui/WidgetText.h"

namespace {
constexpr const char* kControlIdProperty = "orvControlId";
}

int ControlIdOf(const QWidget* widget) {
  if (widget == nullptr) {
    return -1;
  }
  const QVariant id = widget->property(kControlIdProperty);
  return id.isValid() ? id.toInt() : -1;
}

void SetControlId(QWidget* widget, int id) { widget->setProperty(kControlIdProperty, id); }

CWnd::CWnd() : alive_(std::make_shared<int>(0)) { InitUiThread(); }

CWnd::~CWnd() {
  if (AfxGetMainWnd() == this) {
    SetMainWnd(nullptr);
  }
  alive_.reset();
  if (ownsWidget_ && widget_) {
    delete widget_.data();
  }
}

void CWnd::Attach(QWidget* widget) {
  widget_ = widget;
  ownsWidget_ = false;
}

void CWnd::AttachOwned(QWidget* widget) {
  widget_ = widget;
  ownsWidget_ = true;
}

int CWnd::GetDlgCtrlID() const { return ControlIdOf(widget_.data()); }

void CWnd::SetWindowText(const std::string& text) { SetWidgetText(widget_.data(), text); }

std::string CWnd::GetWindowText() const { return GetWidgetText(widget_.data()); }

void CWnd::EnableWindow(bool enable) {
  if (widget_) {
    widget_->setEnabled(enable);
  }
}

bool CWnd::IsWindowEnabled() const { return widget_ && widget_->isEnabled(); }

void CWnd::ShowWindow(int command) {
  if (!widget_) {
    return;
  }
  switch (command) {
    case SW_HIDE:
      widget_->hide();
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
      widget_->showMinimized();
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
      if (widget_->isWindow()) {
        widget_->showNormal();
      } else {
        widget_->show();
      }
      break;
    default:
      widget_->show();
      break;
  }
}

bool CWnd::IsWindowVisible() const { return widget_ && widget_->isVisible(); }

void CWnd::Invalidate() {
  if (widget_) {
    widget_->update();
  }
}

// A window's client area leaves out its client edge (the contents margins).
QRect CWnd::GetClientRect() const {
  if (!widget_) {
    return {};
  }
  return widget_->isWindow() ? QRect(QPoint(0, 0), widget_->contentsRect().size()) : widget_->rect();
}

QRect CWnd::GetWindowRect() const {
  if (!widget_) {
    return {};
  }
  return QRect(widget_->mapToGlobal(QPoint(0, 0)), widget_->size());
}

QRect CWnd::ScreenToClient(const QRect& screenRect) const {
  if (!widget_) {
    return screenRect;
  }
  const QPoint origin = widget_->isWindow() ? widget_->contentsRect().topLeft() : QPoint(0, 0);
  return QRect(widget_->mapFromGlobal(screenRect.topLeft()) - origin, screenRect.size());
}

bool CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return PostToUiThread(alive_, [this, message, wParam, lParam] { WindowProc(message, wParam, lParam); });
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;  // stays 0 when the window is gone before its turn
  RunOnUiThread(alive_, [&] { result = WindowProc(message, wParam, lParam); });
  return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  QWidget* widget = widget_.data();
  if (widget == nullptr) {
    return 0;
  }
  if (const std::optional<LRESULT> result = ControlMessage(widget, message, wParam, lParam)) {
    return *result;
  }
  switch (message) {
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      SetWidgetText(widget, text != nullptr ? std::string(text) : std::string());
      return 1;
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(GetWidgetText(widget).size());
    default:
      return 0;
  }
}
