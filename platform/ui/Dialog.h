#pragma once
// CDialog: a dialog made from a template, run modally through the modal
// presenter it is handed or created modeless. It hears its controls as numbered
// commands and notifications, keeps its timers, takes posted and sent
// messages from any thread, and exchanges data with its controls.

#include <QIcon>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Presenters.h"
#include "platform/ui/Wnd.h"

class DialogWindow;

// What WM_NOTIFY carries; lParam points to it.
struct NotifyInfo {
  int idFrom = -1;
  int code = 0;
  int item = -1;  // the row hit, -1 for none
  int subItem = -1;
};

class CDialog : public CWnd {
 public:
  // The template comes from the installed resources. The presenters run the
  // dialog modally and show its boxes; they must outlive it.
  CDialog(UINT templateId, const Presenters& presenters, CWnd* parent = nullptr);
  CDialog(const DialogTemplate& dialogTemplate, const Presenters& presenters, CWnd* parent = nullptr);
  ~CDialog() override;

  // Runs the dialog modally and returns what EndDialog was given, or -1 when
  // the application's quit ended the run. With no parent, the innermost
  // modal dialog under way or the main window owns the run.
  virtual INT_PTR DoModal();
  // Creates the dialog modeless; it shows itself unless told to stay hidden.
  bool Create(CWnd* parent = nullptr, bool visible = true);
  // Ends a modal run with result; hides a modeless dialog.
  void EndDialog(int result);
  void DestroyWindow();
  bool IsEnded() const { return ended_; }
  int Result() const { return result_; }

  bool UpdateData(bool saveAndValidate = true);
  // The icon of the window's title bar and task bar entry.
  void SetIcon(const QIcon& icon);
  // The window menu, made from the template's style: with a minimise box
  // Restore, Move, Size, Minimize, Maximize, a separator and Close; without
  // one Move and Close. Its commands come as WM_SYSCOMMAND. The window has
  // no close button, and refuses the window manager's close, once Close is
  // removed. Null without a system menu.
  CMenu* GetSystemMenu(bool revert);
  // Whether the window menu's Close can close the window.
  bool CanClose() const;
  // The handle of a control by id, or null.
  CWnd* GetDlgItem(int id);
  // The widget made for the template's control at index, or null.
  QWidget* ControlWidget(std::size_t index) const;
  const DialogTemplate& Template() const { return template_; }
  const Presenters& GetPresenters() const { return presenters_; }
  const DialogUnits& Units() const;
  DialogWindow* Window() const { return window_; }

  void SetDlgItemText(int id, const std::string& text);
  std::string GetDlgItemText(int id);
  void SetDlgItemInt(int id, UINT value, bool isSigned = true);
  // Text that is not a number gives 0 and clears *translated.
  UINT GetDlgItemInt(int id, bool* translated = nullptr, bool isSigned = true);
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id);
  LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam);

  // Timers run on the UI thread; an id already running starts again.
  UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs);
  bool KillTimer(UINT_PTR id);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The dialog's own handling of keys and closing, for its window.
  void WindowCommand(int id, unsigned code);

 protected:
  virtual BOOL OnInitDialog();
  virtual void DoDataExchange(CDataExchange* dx);
  virtual void OnOK();
  virtual void OnCancel();
  virtual void OnClose();
  virtual void OnDestroy();
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual void OnTimer(UINT_PTR id);
  virtual void OnHScroll(UINT code, UINT pos, CWnd* scrollBar);
  virtual BOOL OnNotify(const NotifyInfo& info, LRESULT* result);
  virtual void OnSize(WPARAM type);
  // The window menu's commands, the low four bits cleared.
  virtual void OnSysCommand(UINT command, LPARAM lParam);

  // Message map entries.
  void MapCommand(int id, UINT code, std::function<void()> handler);
  void MapClicked(int id, std::function<void()> handler) { MapCommand(id, BN_CLICKED, std::move(handler)); }
  void MapNotify(int id, int code, std::function<LRESULT(const NotifyInfo&)> handler);
  void MapMessage(UINT message, std::function<LRESULT(WPARAM, LPARAM)> handler);

 private:
  friend class DialogEvents;
  void CreateWindowFromTemplate(CWnd* parent);
  // The focus at opening when OnInitDialog leaves it to the framework.
  void InitDialog();
  std::unique_ptr<class DialogEvents> events_;

  DialogTemplate template_;
  Presenters presenters_;
  CWnd* parent_;
  DialogWindow* window_ = nullptr;
  std::unique_ptr<DialogUnits> units_;
  std::map<int, std::unique_ptr<CWnd>> items_;
  std::vector<QPointer<QWidget>> controlWidgets_;
  std::map<UINT_PTR, std::unique_ptr<QTimer>> timers_;
  std::unique_ptr<CMenu> systemMenu_;
  std::map<std::pair<int, UINT>, std::function<void()>> commandMap_;
  std::map<std::pair<int, int>, std::function<LRESULT(const NotifyInfo&)>> notifyMap_;
  std::map<UINT, std::function<LRESULT(WPARAM, LPARAM)>> messageMap_;
  bool ended_ = false;
  int result_ = 0;
  bool modal_ = false;
};
