#include "app/TrayIcon.h"

#include <QAction>

namespace {

constexpr int kMessageShownMs = 15000;

struct TrayItem {
  int command;  // 0: a separator
  const char* text;
  bool enabled;
};

const TrayItem kTrayMenu[] = {
    {kTrayShowDialog, "&Dialogue de Orvandile", true},
    {0, nullptr, true},
    {kTrayToggleAol, "Afficher &Aol", true},
    {kTrayQuotas, kQuotasSearchingText, false},
    {kTrayAbout, "A propos de &Orvandile", true},
    {0, nullptr, true},
    {kTrayQuit, "Quitter", true},
};

UINT MouseMessageOf(QSystemTrayIcon::ActivationReason reason) {
  switch (reason) {
    case QSystemTrayIcon::Trigger: return WM_LBUTTONDOWN;
    case QSystemTrayIcon::DoubleClick: return WM_LBUTTONDBLCLK;
    case QSystemTrayIcon::Context: return WM_RBUTTONDOWN;
    default: return 0;
  }
}

}  // namespace

CTrayIcon::CTrayIcon(CWnd& owner, const QIcon& icon) : owner_(owner) {
  for (const TrayItem& item : kTrayMenu) {
    if (item.command == 0) {
      menu_.addSeparator();
      continue;
    }
    QAction* action = menu_.addAction(QString::fromUtf8(item.text));
    action->setEnabled(item.enabled);
    const int command = item.command;
    QObject::connect(action, &QAction::triggered, &menu_, [this, command] {
      owner_.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<uint16_t>(command), 0), 0);
    });
    items_[command] = action;
  }
  menu_.setDefaultAction(items_[kTrayShowDialog]);

  icon_.setIcon(icon);
  icon_.setToolTip(QString::fromUtf8(kTrayTip));
  // The menu is shown by the main window on the right press, as the
  // notification area's own menu would not bring the window forward first.
  QObject::connect(&icon_, &QSystemTrayIcon::activated, &menu_, [this](QSystemTrayIcon::ActivationReason reason) {
    if (const UINT mouse = MouseMessageOf(reason)) owner_.SendMessage(kTrayIconMessage, 0, static_cast<LPARAM>(mouse));
  });
  icon_.show();
}

CTrayIcon::~CTrayIcon() { icon_.hide(); }

void CTrayIcon::SetItem(int command, const std::string& text, bool enabled) {
  const auto found = items_.find(command);
  if (found == items_.end()) return;
  found->second->setText(QString::fromStdString(text));
  found->second->setEnabled(enabled);
}

std::string CTrayIcon::ItemText(int command) const {
  const auto found = items_.find(command);
  return found == items_.end() ? std::string() : found->second->text().toStdString();
}

bool CTrayIcon::ItemEnabled(int command) const {
  const auto found = items_.find(command);
  return found != items_.end() && found->second->isEnabled();
}

void CTrayIcon::ShowMenu(const QPoint& at) { menu_.popup(at); }

bool CTrayIcon::ShowMessage(const std::string& title, const std::string& text) {
  if (!Available() || !icon_.isVisible()) return false;
  icon_.showMessage(QString::fromStdString(title), QString::fromStdString(text), QSystemTrayIcon::Information,
                    kMessageShownMs);
  return true;
}

bool CTrayIcon::Available() { return QSystemTrayIcon::isSystemTrayAvailable(); }
