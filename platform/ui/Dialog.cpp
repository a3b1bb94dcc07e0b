#include "platform/ui/Dialog.h"

#include <QAbstractButton>
#include <QPalette>
#include <limits>

#include "platform/ui/ControlFactory.h"
#include "platform/ui/DialogWindow.h"
#include "platform/ui/ModalRuns.h"
#include "platform/ui/ResourceSource.h"

// Turns the controls' events into the dialog's messages.
class DialogEvents : public ControlEvents {
 public:
  explicit DialogEvents(CDialog& dialog) : dialog_(dialog) {}

  void ControlCommand(int id, unsigned code) override {
    dialog_.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<uint16_t>(id), static_cast<uint16_t>(code)), 0);
  }
  void ControlNotify(int id, int code, int item, int column) override {
    NotifyInfo info{id, code, item, column};
    dialog_.SendMessage(WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&info));
  }
  void ControlScroll(QWidget* control, unsigned code, int pos) override {
    CWnd* bar = dialog_.GetDlgItem(ControlIdOf(control));
    dialog_.SendMessage(WM_HSCROLL, MAKEWPARAM(static_cast<uint16_t>(code), static_cast<uint16_t>(pos)),
                        reinterpret_cast<LPARAM>(bar));
  }

 private:
  CDialog& dialog_;
};

namespace {

const DialogTemplate& TemplateById(UINT id) {
  static const DialogTemplate missing;
  const DialogTemplate* found = CurrentResources().Dialog(static_cast<int>(id));
  return found ? *found : missing;
}

// The standard window menu of a dialog, in the program's language.
void FillWindowMenu(CMenu& menu, uint32_t style) {
  menu.CreatePopupMenu();
  if ((style & dlg::MinimizeBox) != 0) {
    menu.AppendMenu(MF_STRING | MF_GRAYED, SC_RESTORE, "&Restauration");
  }
  // Moving by keys is the window manager's, which the program cannot start.
  menu.AppendMenu(MF_STRING | MF_GRAYED, SC_MOVE, "&Déplacement");
  if ((style & dlg::MinimizeBox) != 0) {
    menu.AppendMenu(MF_STRING | MF_GRAYED, SC_SIZE, "&Taille");
    menu.AppendMenu(MF_STRING, SC_MINIMIZE, "R&éduction");
    menu.AppendMenu(MF_STRING | MF_GRAYED, SC_MAXIMIZE, "A&grandissement");
    menu.AppendMenu(MF_SEPARATOR);
  }
  menu.AppendMenu(MF_STRING, SC_CLOSE, "&Fermeture\tAlt+F4");
}

}  // namespace

CDialog::CDialog(UINT templateId, const Presenters& presenters, CWnd* parent)
    : CDialog(TemplateById(templateId), presenters, parent) {}

CDialog::CDialog(const DialogTemplate& dialogTemplate, const Presenters& presenters, CWnd* parent)
    : events_(std::make_unique<DialogEvents>(*this)),
      template_(dialogTemplate),
      presenters_(presenters),
      parent_(parent) {}

CDialog::~CDialog() {
  timers_.clear();
  if (window_ != nullptr) {
    items_.clear();
    delete window_;
    window_ = nullptr;
  }
}

const DialogUnits& CDialog::Units() const {
  if (!units_) {
    auto* self = const_cast<CDialog*>(this);
    self->units_ = std::make_unique<DialogUnits>(ResolveFont(template_.fontFace, template_.pointSize));
  }
  return *units_;
}

void CDialog::CreateWindowFromTemplate(CWnd* parent) {
  if (window_ != nullptr) {
    return;
  }
  QWidget* parentWidget = parent && parent->GetSafeWidget() ? parent->GetSafeWidget()->window() : nullptr;
  window_ = new DialogWindow(*this, parentWidget);
  window_->UpdateWindowButtons();
  if ((template_.style & dlg::ClientEdge) != 0) {
    // The client edge lies around the template's face, as Windows adds it.
    window_->setContentsMargins(2, 2, 2, 2);
  }
  const QFont font = ResolveFont(template_.fontFace, template_.pointSize);
  window_->setFont(font);
  units_ = std::make_unique<DialogUnits>(font);
  QPalette palette = window_->palette();
  palette.setColor(QPalette::Window, DialogWindow::FaceColour());
  palette.setColor(QPalette::Button, DialogWindow::FaceColour());
  window_->setPalette(palette);
  window_->setWindowTitle(QString::fromStdString(template_.caption));
  const QMargins edge = window_->contentsMargins();
  window_->setFixedSize(units_->ToPixelsX(template_.cx) + edge.left() + edge.right(),
                        units_->ToPixelsY(template_.cy) + edge.top() + edge.bottom());
  Attach(window_);

  QWidget* previous = nullptr;
  std::vector<QWidget*> decorations;
  for (const ControlTemplate& control : template_.controls) {
    QWidget* widget = CreateControl(control, window_, *units_, *events_, previous);
    widget->move(widget->pos() + QPoint(edge.left(), edge.top()));
    window_->WatchControl(widget);
    controlWidgets_.emplace_back(widget);
    if (IsDecoration(control)) {
      decorations.push_back(widget);
    }
    if (control.id != IDC_STATIC && items_.find(control.id) == items_.end()) {
      auto handle = std::make_unique<CWnd>();
      handle->Attach(widget);
      items_.emplace(control.id, std::move(handle));
    }
    previous = widget;
  }
  // The first decoration of the template ends on top of the later ones.
  for (QWidget* decoration : decorations) {
    decoration->lower();
  }
}

INT_PTR CDialog::DoModal() {
  ModalRun run(this, [this] { EndDialog(-1); });
  if (QuitPosted()) {
    return -1;
  }
  ended_ = false;
  result_ = IDCANCEL;
  modal_ = true;
  CreateWindowFromTemplate(parent_ != nullptr ? parent_ : DefaultModalOwner(this));
  InitDialog();
  if (!ended_) {
    presenters_.modal.RunModal(*this);
  }
  if (!ended_) {
    ended_ = true;
    result_ = QuitPosted() ? -1 : IDCANCEL;
  }
  DestroyWindow();
  return result_;
}

void CDialog::InitDialog() {
  if (window_ != nullptr) {
    window_->CentreOverOwner();
  }
  if (SendMessage(WM_INITDIALOG, 0, 0) != 0 && window_ != nullptr) {
    window_->FocusFirstTabStop();
  }
}

bool CDialog::Create(CWnd* parent, bool visible) {
  if (parent != nullptr) {
    parent_ = parent;
  }
  modal_ = false;
  ended_ = false;
  CreateWindowFromTemplate(parent_);
  InitDialog();
  if (visible) {
    window_->show();
  }
  return true;
}

void CDialog::EndDialog(int result) {
  ended_ = true;
  result_ = result;
  if (window_ == nullptr) {
    return;
  }
  if (modal_) {
    window_->done(result);
  } else {
    window_->hide();
  }
}

void CDialog::DestroyWindow() {
  if (window_ == nullptr) {
    return;
  }
  OnDestroy();
  timers_.clear();
  items_.clear();
  controlWidgets_.clear();
  delete window_;
  window_ = nullptr;
}

CMenu* CDialog::GetSystemMenu(bool revert) {
  if ((template_.style & dlg::SystemMenu) == 0) {
    return nullptr;
  }
  if (!systemMenu_ || revert) {
    systemMenu_ = std::make_unique<CMenu>();
    FillWindowMenu(*systemMenu_, template_.style);
    systemMenu_->OnChange([this] {
      if (window_ != nullptr) {
        window_->UpdateWindowButtons();
      }
    });
    if (window_ != nullptr) {
      window_->UpdateWindowButtons();
    }
  }
  return systemMenu_.get();
}

bool CDialog::CanClose() const {
  if ((template_.style & dlg::SystemMenu) == 0) {
    return false;
  }
  if (!systemMenu_) {
    return true;
  }
  for (const MenuItem& item : systemMenu_->Items()) {
    if (item.id == SC_CLOSE) {
      return !item.grayed;
    }
  }
  return false;
}

void CDialog::SetIcon(const QIcon& icon) {
  if (window_ != nullptr) {
    window_->setWindowIcon(icon);
  }
}

bool CDialog::UpdateData(bool saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  DoDataExchange(&dx);
  return !dx.Failed();
}

QWidget* CDialog::ControlWidget(std::size_t index) const {
  return index < controlWidgets_.size() ? controlWidgets_[index].data() : nullptr;
}

CWnd* CDialog::GetDlgItem(int id) {
  const auto found = items_.find(id);
  return found == items_.end() ? nullptr : found->second.get();
}

void CDialog::SetDlgItemText(int id, const std::string& text) {
  if (CWnd* item = GetDlgItem(id)) {
    item->SetWindowText(text);
  }
}

std::string CDialog::GetDlgItemText(int id) {
  CWnd* item = GetDlgItem(id);
  return item ? item->GetWindowText() : std::string();
}

void CDialog::SetDlgItemInt(int id, UINT value, bool isSigned) {
  SetDlgItemText(id, isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value));
}

UINT CDialog::GetDlgItemInt(int id, bool* translated, bool isSigned) {
  const QString text = QString::fromStdString(GetDlgItemText(id)).trimmed();
  bool ok = false;
  UINT value = 0;
  if (isSigned) {
    const int number = text.toInt(&ok);
    value = ok ? static_cast<UINT>(number) : 0;
  } else {
    const uint number = text.startsWith('-') ? 0 : text.toUInt(&ok);
    value = ok ? number : 0;
  }
  if (translated != nullptr) {
    *translated = ok;
  }
  return value;
}

void CDialog::CheckDlgButton(int id, UINT check) {
  if (CWnd* item = GetDlgItem(id)) {
    if (auto* button = qobject_cast<QAbstractButton*>(item->GetSafeWidget())) {
      button->setChecked(check != BST_UNCHECKED);
    }
  }
}

UINT CDialog::IsDlgButtonChecked(int id) {
  CWnd* item = GetDlgItem(id);
  auto* button = item ? qobject_cast<QAbstractButton*>(item->GetSafeWidget()) : nullptr;
  return button && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

LRESULT CDialog::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* item = GetDlgItem(id);
  return item ? item->SendMessage(message, wParam, lParam) : 0;
}

UINT_PTR CDialog::SetTimer(UINT_PTR id, UINT elapseMs) {
  auto& timer = timers_[id];
  if (!timer) {
    timer = std::make_unique<QTimer>();
    QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [this, id] { WindowProc(WM_TIMER, id, 0); });
  }
  timer->start(static_cast<int>(std::min<UINT>(elapseMs, std::numeric_limits<int>::max())));
  return id;
}

bool CDialog::KillTimer(UINT_PTR id) { return timers_.erase(id) > 0; }

void CDialog::MapCommand(int id, UINT code, std::function<void()> handler) {
  commandMap_[{id, code}] = std::move(handler);
}

void CDialog::MapNotify(int id, int code, std::function<LRESULT(const NotifyInfo&)> handler) {
  notifyMap_[{id, code}] = std::move(handler);
}

void CDialog::MapMessage(UINT message, std::function<LRESULT(WPARAM, LPARAM)> handler) {
  messageMap_[message] = std::move(handler);
}

void CDialog::WindowCommand(int id, unsigned code) { events_->ControlCommand(id, code); }

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const auto mapped = messageMap_.find(message);
  if (mapped != messageMap_.end()) {
    return mapped->second(wParam, lParam);
  }
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog();
    case WM_COMMAND:
      return OnCommand(wParam, lParam);
    case WM_NOTIFY: {
      LRESULT result = 0;
      OnNotify(*reinterpret_cast<const NotifyInfo*>(lParam), &result);
      return result;
    }
    case WM_TIMER:
      OnTimer(wParam);
      return 0;
    case WM_HSCROLL:
      OnHScroll(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<CWnd*>(lParam));
      return 0;
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_SIZE:
      OnSize(wParam);
      return 0;
    case WM_SYSCOMMAND:
      OnSysCommand(static_cast<UINT>(wParam) & 0xFFF0, lParam);
      return 0;
    default:
      return CWnd::WindowProc(message, wParam, lParam);
  }
}

BOOL CDialog::OnInitDialog() {
  UpdateData(false);
  return 1;
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::OnOK() {
  if (UpdateData(true)) {
    EndDialog(IDOK);
  }
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// As on Windows, closing a dialog is pressing its cancel button.
void CDialog::OnClose() { OnCommand(MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }

void CDialog::OnDestroy() {}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM) {
  const int id = LOWORD(wParam);
  const UINT code = HIWORD(wParam);
  const auto mapped = commandMap_.find({id, code});
  if (mapped != commandMap_.end()) {
    mapped->second();
    return 1;
  }
  if (code == BN_CLICKED && id == IDOK) {
    OnOK();
    return 1;
  }
  if (code == BN_CLICKED && id == IDCANCEL) {
    OnCancel();
    return 1;
  }
  return 0;
}

void CDialog::OnTimer(UINT_PTR) {}

void CDialog::OnHScroll(UINT, UINT, CWnd*) {}

BOOL CDialog::OnNotify(const NotifyInfo& info, LRESULT* result) {
  const auto mapped = notifyMap_.find({info.idFrom, info.code});
  if (mapped == notifyMap_.end()) {
    return 0;
  }
  *result = mapped->second(info);
  return 1;
}

void CDialog::OnSize(WPARAM) {}

void CDialog::OnSysCommand(UINT command, LPARAM) {
  if (window_ == nullptr) {
    return;
  }
  switch (command) {
    case SC_CLOSE:
      if (CanClose()) {
        SendMessage(WM_CLOSE, 0, 0);
      }
      break;
    case SC_MINIMIZE:
      if ((template_.style & dlg::MinimizeBox) != 0) {
        window_->showMinimized();
      }
      break;
    case SC_RESTORE:
      window_->showNormal();
      break;
    default:
      break;
  }
}
